#include "device/MidiSystemProbe.h"

#include <cstdio>
#include <windows.h>
#include <mmsystem.h>

namespace omro
{

// WinMM is always there, and a Windows installation lists at least its own software synthesizer as an
// output; no device at all means that no MIDI driver is installed (Wine without one, for instance).
bool probeMidiSystem()
{
    if (midiOutGetNumDevs() > 0 || midiInGetNumDevs() > 0)
        return true;

    std::fprintf (stderr, "No MIDI system: Windows lists no MIDI devices (WinMM); carrying on without MIDI ports\n");
    std::fflush (stderr);
    return false;
}

juce::String describeMidiSystem()
{
    return "a MIDI device that Windows lists (WinMM)";
}

} // namespace omro
