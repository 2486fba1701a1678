/*
 * Opens the surface's output by name and sends paced messages on it. Both functions work on
 * objects the caller owns, the port and a reusable buffer.
 */
#include "device/SurfaceConnection.h"
#include "device/PrecisePause.h"

namespace omro
{

juce::Result openSurfaceOutput (const juce::String& deviceName, std::unique_ptr<MidiOutputPort>& port)
{
    // Closes a port the caller still held before the lookup, so every failure below leaves null.
    port.reset();

    if (deviceName.isEmpty())
        return juce::Result::fail ("No device selected");

    auto& ports = MidiPorts::current();
    const auto index = ports.getOutputNames().indexOf (deviceName, false);

    if (index < 0)
        return juce::Result::fail (deviceName + ": device does not exist");

    port = ports.openOutput (index);

    if (port == nullptr)
        return juce::Result::fail (deviceName + ": could not open device");

    return juce::Result::ok();
}

void sendPaced (MidiOutputPort& port, juce::MidiBuffer& buffer, const juce::MidiMessage& message)
{
    // An event left in the buffer would go out again with this message.
    buffer.clear();
    buffer.addEvent (message, 0);
    port.sendBlockOfMessagesNow (buffer);
    buffer.clear();
    pauseAtLeast (pacedMessagePauseMs);
}

} // namespace omro
