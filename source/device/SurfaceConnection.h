#pragma once

#include "device/MidiPorts.h"

namespace omro
{

// The pause the surface needs after every paced message.
constexpr double pacedMessagePauseMs = 2.0;

// Looks the device name up among the current output ports (the first equal name, compared exactly and
// case-sensitively) and opens it. On failure the port stays null and the result carries the text the
// user sees: "No device selected", name + ": device does not exist" or name + ": could not open device".
juce::Result openSurfaceOutput (const juce::String& deviceName, std::unique_ptr<MidiOutputPort>& port);

// Sends one short message on its own as a block, then pauses at least 2 ms before anything else goes
// out, as the surface needs the time to take each message in. The buffer is left empty.
void sendPaced (MidiOutputPort& port, juce::MidiBuffer& buffer, const juce::MidiMessage& message);

} // namespace omro
