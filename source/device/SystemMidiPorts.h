#pragma once

#include "device/MidiPorts.h"

namespace omro
{

// The operating system's MIDI ports, through JUCE.
class SystemMidiPorts final : public MidiPorts
{
public:
    juce::StringArray getOutputNames() override;
    juce::StringArray getInputNames() override;
    std::unique_ptr<MidiOutputPort> openOutput (int index) override;
    std::unique_ptr<MidiInputPort> openInput (int index, juce::MidiInputCallback& callback) override;
};

} // namespace omro
