// omro-cli's upgrade against a ZentrolaPro X that is slow to show up in upgrade mode: the user's second
// Ctrl+C comes while the tool waits for the upgrade ports, and the device shows up right after it. The
// tool must still send it the reset frame, so that it is not left in upgrade mode.
//
// The interrupts are raised by the device itself as the tool first looks for the upgrade ports, so they
// arrive in the wait however fast or slow the machine is. The tool's own main runs as omroCliMain (this
// program's build renames it). Exit status 0 when the tool behaved, 1 with the reason otherwise.

#include "device/MidiHex.h"
#include "simulation/VirtualMidiPorts.h"
#include "firmware/FirmwareFrames.h"
#include "firmware/UpgradePorts.h"
#include <atomic>
#include <csignal>
#include <iostream>

int omroCliMain (int argc, char** argv);

namespace
{
class SlowToShowUpDevice final : public omro::VirtualDevice
{
public:
    juce::StringArray getOutputPortNames() const override
    {
        return { interrupted ? juce::String (vexlar::upgradePortName) : productPort };
    }

    // The tool's look for the upgrade ports reads the inputs after the outputs: the first look after the
    // request is where the user gives up.
    juce::StringArray getInputPortNames() const override
    {
        if (requested && ! interrupted.exchange (true))
        {
            std::raise (SIGINT);
            std::raise (SIGINT);
            return { productPort };
        }

        return { interrupted ? juce::String (vexlar::upgradePortName) : productPort };
    }

    void messageReceived (const juce::String& portName, const juce::MidiMessage& message) override
    {
        const juce::ScopedLock sl (lock);

        if (portName == productPort && message.isSysEx())
            requested = true;
        else if (portName == vexlar::upgradePortName)
            received.add (omro::toHexBytes (message));
        else
            stray.add (portName + ": " + omro::toHexBytes (message));
    }

    const juce::String productPort { "Zentrola Pro X" };
    std::atomic<bool> requested { false };
    mutable std::atomic<bool> interrupted { false };
    juce::CriticalSection lock;
    juce::StringArray received, stray;
};

int failed (const juce::String& why)
{
    std::cerr << "FAILED: " << why << std::endl;
    return 1;
}
}

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    omro::VirtualMidiPorts host;
    SlowToShowUpDevice device;
    host.attach (device);
    omro::ScopedMidiPorts scoped (host);

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("omro-stop", {}, false);
    const auto image = folder.getChildFile ("zentrola_pro_x_v9.bin");
    juce::MemoryBlock bytes (1024, true);
    if (! folder.createDirectory() || ! image.replaceWithData (bytes.getData(), bytes.getSize()))
        return failed ("the image could not be written");

    std::string args[] = { "omro-cli", "upgrade", "--port", "Zentrola Pro X", "--file",
                           image.getFullPathName().toStdString(), "--yes" };
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back (a.data());
    argv.push_back (nullptr);

    const auto status = omroCliMain ((int) argv.size() - 1, argv.data());
    host.waitUntilDelivered();
    folder.deleteRecursively();

    juce::StringArray resetFrame;
    for (auto byte : vexlar::makeResetFrame())
        resetFrame.add (omro::toHexBytes (vexlar::encodeWireByte (byte)));

    const juce::ScopedLock sl (device.lock);

    if (! device.interrupted)
        return failed ("the tool never looked for the upgrade ports");
    if (status != 1)
        return failed ("exit status " + juce::String (status) + ", not 1");
    if (device.received != resetFrame)
        return failed ("the device in upgrade mode received [" + device.received.joinIntoString (", ")
                       + "], not the reset frame [" + resetFrame.joinIntoString (", ") + "]");
    if (! device.stray.isEmpty())
        return failed ("stray messages: " + device.stray.joinIntoString (", "));

    std::cout << "A second interrupt while waiting for the upgrade ports ends the upgrade with the reset frame." << std::endl;
    return 0;
}
