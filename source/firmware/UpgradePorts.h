#pragma once

#include "firmware/ProductCatalogue.h"
#include "device/MidiPorts.h"

namespace vexlar
{

// The name of the input and output port of a device in upgrade mode.
extern const char* const upgradePortName;

// Whether a port name contains the whole words "Vexlar firmware upgrade" (case ignored).
bool isUpgradePortName (const juce::String& portName);

// The port names of the current MIDI ports in the system's order, without duplicates (case-sensitive)
// and without empty or blank names.
juce::StringArray listMidiPorts (bool outputs);

// Asks a running device to enter upgrade mode: the 9-byte request for the product, and the 8-byte one
// for codes 101..104, sent twice. No answer is awaited.
void sendUpgradeRequests (omro::MidiOutputPort& output, ProductCode code);

// Sends the reset frame to every output port whose name contains "Vexlar firmware upgrade".
void sendResetToUpgradePorts();

} // namespace vexlar
