/*
 * Puts JUCE's MIDI devices behind the port interfaces. Listing and opening both pass the
 * availability check first, which rests on one probe result kept for the life of the process, so a
 * MIDI system that appears later goes unnoticed until a restart. A caller takes an index from a
 * name list and hands it to an open method, where null stands alike for no system, a bad index and
 * a failed opening.
 */
#include "device/SystemMidiPorts.h"
#include "device/MidiSystemProbe.h"
#include <iostream>

namespace omro
{

namespace
{
    // Keeps order and duplicates, so that a name's index is also its device's index.
    juce::StringArray namesOf (const juce::Array<juce::MidiDeviceInfo>& devices)
    {
        juce::StringArray names;
        for (auto& d : devices)
            names.add (d.name);
        return names;
    }

    class SystemOutput final : public MidiOutputPort
    {
    public:
        explicit SystemOutput (std::unique_ptr<juce::MidiOutput> o) : output (std::move (o)) {}
        juce::String getName() const override { return output->getName(); }
        void sendMessageNow (const juce::MidiMessage& m) override { output->sendMessageNow (m); }
        void sendBlockOfMessagesNow (const juce::MidiBuffer& b) override { output->sendBlockOfMessagesNow (b); }

    private:
        std::unique_ptr<juce::MidiOutput> output;
    };

    class SystemInput final : public MidiInputPort
    {
    public:
        explicit SystemInput (std::unique_ptr<juce::MidiInput> i) : input (std::move (i)) {}
        // The device calls back into an object the caller owns, so delivery is ended here even
        // when the owner never called stop().
        ~SystemInput() override { input->stop(); }
        juce::String getName() const override { return input->getName(); }
        void start() override { input->start(); }
        void stop() override { input->stop(); }

    private:
        std::unique_ptr<juce::MidiInput> input;
    };
}

juce::String SystemMidiPorts::missingSystemText()
{
    // A function-local static is initialised once, even when threads arrive together, so the probe
    // and the stderr line are not repeated.
    static const juce::String text = []
    {
        const auto missing = probeMidiSystem();

        if (missing.isEmpty())
            return juce::String();

        std::cerr << "No MIDI system: " << missing << "; carrying on without MIDI ports" << std::endl;
        return "No MIDI system: " + missing;
    }();

    return text;
}

bool SystemMidiPorts::isMidiSystemAvailable()
{
    return missingSystemText().isEmpty();
}

juce::String SystemMidiPorts::describeMissingSystem()
{
    return missingSystemText();
}

juce::StringArray SystemMidiPorts::getOutputNames()
{
    return isMidiSystemAvailable() ? namesOf (juce::MidiOutput::getAvailableDevices()) : juce::StringArray();
}

juce::StringArray SystemMidiPorts::getInputNames()
{
    return isMidiSystemAvailable() ? namesOf (juce::MidiInput::getAvailableDevices()) : juce::StringArray();
}

// Opening by index means the device at that index of the current list, opened by its identifier.
std::unique_ptr<MidiOutputPort> SystemMidiPorts::openOutput (int index)
{
    if (! isMidiSystemAvailable())
        return nullptr;

    // The list is read afresh, so indices can shift after the caller's own listing: with A, B, C
    // listed and A unplugged since, index 1 opens C and index 2 gives null.
    auto devices = juce::MidiOutput::getAvailableDevices();
    if (! juce::isPositiveAndBelow (index, devices.size()))
        return nullptr;

    if (auto o = juce::MidiOutput::openDevice (devices[index].identifier))
        return std::make_unique<SystemOutput> (std::move (o));
    return nullptr;
}

std::unique_ptr<MidiInputPort> SystemMidiPorts::openInput (int index, juce::MidiInputCallback& callback)
{
    if (! isMidiSystemAvailable())
        return nullptr;

    auto devices = juce::MidiInput::getAvailableDevices();
    if (! juce::isPositiveAndBelow (index, devices.size()))
        return nullptr;

    // The port is returned without being started; the caller must call start() on it.
    if (auto i = juce::MidiInput::openDevice (devices[index].identifier, &callback))
        return std::make_unique<SystemInput> (std::move (i));
    return nullptr;
}

} // namespace omro
