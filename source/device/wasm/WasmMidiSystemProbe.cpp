/*
 * Reports that there is no MIDI system, without testing anything, after printing one line that
 * says why.
 */
#include "device/MidiSystemProbe.h"

#include <cstdio>

namespace omro
{

bool probeMidiSystem()
{
    std::fprintf (stderr, "No MIDI system: this build of Omro runs without the system's MIDI ports (a page "
                          "hands it the browser's Web MIDI ports); carrying on without MIDI ports\n");
    std::fflush (stderr);
    return false;
}

juce::String describeMidiSystem()
{
    return "the browser's Web MIDI";
}

} // namespace omro
