#include "device/SystemMidiPorts.h"
#include "device/MidiSystemProbe.h"

namespace omro
{

// The browser build reaches no MIDI system of its own: in a page, the page hands the core its Web MIDI
// ports; under node there are none. The first use says so, as a system without MIDI does.
bool SystemMidiPorts::isMidiSystemAvailable()
{
    static const bool available = probeMidiSystem();
    return available;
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
