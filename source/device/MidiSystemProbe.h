#pragma once

#include <juce_core/juce_core.h>

namespace omro
{

// Whether this system has a MIDI service JUCE can list ports from: on Linux the ALSA sequencer, on
// Windows WinMM with at least one device. When it has none, says so in one line on stderr
// ("No MIDI system: ...") instead of the system's own messages. Called once per process.
bool probeMidiSystem();

// What this system needs for MIDI ports, for the help texts: "an ALSA sequencer" on Linux.
juce::String describeMidiSystem();

} // namespace omro
