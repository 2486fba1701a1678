#pragma once

#include "simulation/VirtualMidiPorts.h"

namespace omro::test
{

// A simulated device that offers fixed ports and records what the computer sends to it.
class RecordingDevice final : public omro::VirtualDevice
{
public:
    RecordingDevice (juce::StringArray outputs, juce::StringArray inputs)
        : outputNames (std::move (outputs)), inputNames (std::move (inputs)) {}

    juce::StringArray getOutputPortNames() const override  { return outputNames; }
    juce::StringArray getInputPortNames() const override   { return inputNames; }

    void messageReceived (const juce::String& portName, const juce::MidiMessage& message) override
    {
        const juce::ScopedLock sl (lock);
        received.push_back ({ portName, message });
    }

    std::vector<std::pair<juce::String, juce::MidiMessage>> getReceived() const
    {
        const juce::ScopedLock sl (lock);
        return received;
    }

    void answer (const juce::String& port, const juce::MidiMessage& message)  { sendToComputer (port, message); }

private:
    juce::StringArray outputNames, inputNames;
    juce::CriticalSection lock;
    std::vector<std::pair<juce::String, juce::MidiMessage>> received;
};

inline std::vector<juce::uint8> bytesOf (const juce::MidiMessage& m)
{
    return { m.getRawData(), m.getRawData() + m.getRawDataSize() };
}

} // namespace omro::test
