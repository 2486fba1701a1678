#include "device/SystemMidiPorts.h"
#include "device/MidiSystemProbe.h"
#include <iostream>

namespace omro
{

// The browser build reaches no MIDI system of its own: in a page, the page hands the core its Web MIDI
// ports; under node there are none. The first use says so, as a system without MIDI does.
juce::String SystemMidiPorts::missingSystemText()
{
    static const juce::String text = []
    {
        const auto missing = probeMidiSystem();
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
    isMidiSystemAvailable();
    return {};
}

juce::StringArray SystemMidiPorts::getInputNames()
{
    isMidiSystemAvailable();
    return {};
}

std::unique_ptr<MidiOutputPort> SystemMidiPorts::openOutput (int)
{
    return nullptr;
}

std::unique_ptr<MidiInputPort> SystemMidiPorts::openInput (int, juce::MidiInputCallback&)
{
    return nullptr;
}

} // namespace omro
