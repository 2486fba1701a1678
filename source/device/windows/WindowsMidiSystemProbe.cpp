#include "device/MidiSystemProbe.h"

#include <cstdio>
#include <windows.h>
#include <mmsystem.h>

namespace omro
{

// WinMM is always there, and a Windows installation lists at least its own software synthesizer as an
// output; no device at all means that no MIDI driver is installed (Wine without one, for instance).
juce::String probeMidiSystem()
{
    if (midiOutGetNumDevs() > 0 || midiInGetNumDevs() > 0)
        return {};

    return "Windows lists no MIDI devices (WinMM)";
}

juce::String describeMidiSystem()
{
    return "a MIDI device that Windows lists (WinMM)";
}

} // namespace omro
