#pragma once

#include "device/MidiPorts.h"

namespace omro
{

// The operating system's MIDI ports, through JUCE. Without a MIDI system there are no ports: the
// first use says so in one line on stderr ("No MIDI system: ...") instead of the sound library's own
// messages, and every list is empty from then on.
class SystemMidiPorts final : public MidiPorts
{
public:
    juce::StringArray getOutputNames() override;
    juce::StringArray getInputNames() override;
    std::unique_ptr<MidiOutputPort> openOutput (int index) override;
    std::unique_ptr<MidiInputPort> openInput (int index, juce::MidiInputCallback& callback) override;

    juce::String describeMissingSystem() override;

    // Whether the system has a MIDI service (probeMidiSystem); checked once per process, and said on
    // stderr when it has none.
    static bool isMidiSystemAvailable();
    // "No MIDI system: " and what is missing, or empty.
    static juce::String missingSystemText();
};

} // namespace omro
