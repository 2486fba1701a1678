/*
 * Finds the MIDI ports of devices in upgrade mode and sends the frames that bring a device into
 * that mode or reset it. Sending is one way: nothing here reads an answer.
 */
#include "firmware/UpgradePorts.h"
#include "firmware/FirmwareFrames.h"

namespace vexlar
{

const char* const upgradePortName = "Vexlar firmware upgrade";

bool isUpgradePortName (const juce::String& portName)
{
    return portName.containsWholeWordIgnoreCase (upgradePortName);
}

juce::StringArray listMidiPorts (bool outputs)
{
    auto& ports = omro::MidiPorts::current();
    const auto all = outputs ? ports.getOutputNames() : ports.getInputNames();

    juce::StringArray names;

    // The name is trimmed only for the blank test; the list keeps it as the system gives it.
    for (auto& name : all)
        if (name.trim().isNotEmpty() && ! names.contains (name))
            names.add (name);

    return names;
}

void sendUpgradeRequests (omro::MidiOutputPort& output, ProductCode code)
{
    const bool alsoShortRequest = code >= 101 && code <= 104;

    for (int i = 0; i < 2; ++i)
    {
        output.sendMessageNow (buildUpgradeRequest (code, 9));

        if (alsoShortRequest)
            output.sendMessageNow (buildUpgradeRequest (code, 8));
    }
}

void sendResetToUpgradePorts()
{
    auto& ports = omro::MidiPorts::current();
    const auto names = ports.getOutputNames();
    const auto frame = makeResetFrame();

    for (int i = 0; i < names.size(); ++i)
    {
        if (! names[i].contains (upgradePortName))
            continue;

        // The list may have changed since it was read (a device that resets leaves it).
        auto output = ports.openOutput (i);

        // The port was opened by index, so its own name is compared: after a shift, index i may be
        // another device.
        if (output != nullptr && output->getName() == names[i])
        {
            for (auto byte : frame)
            {
                // The frame goes out byte by byte, each encoded as its own message after a 2 ms
                // pause.
                juce::Thread::sleep (2);
                output->sendMessageNow (encodeWireByte (byte));
            }

            juce::Thread::sleep (10);
        }
    }
}

} // namespace vexlar
