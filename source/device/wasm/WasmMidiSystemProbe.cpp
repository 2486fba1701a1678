/*
 * Answers the probe with a fixed, non-empty reason, which callers take as no MIDI system.
 */
#include "device/MidiSystemProbe.h"

#include <cstdio>

namespace omro
{

juce::String probeMidiSystem()
{
    return "this build of Omro runs without the system's MIDI ports (a page hands it the browser's Web MIDI ports)";
}

juce::String describeMidiSystem()
{
    return "the browser's Web MIDI";
}

} // namespace omro
