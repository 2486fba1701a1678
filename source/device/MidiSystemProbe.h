#pragma once

#include <juce_core/juce_core.h>

namespace omro
{

// What keeps this system from having a MIDI service JUCE can list ports from (on Linux the ALSA sequencer,
// on Windows WinMM with at least one device), in a few words: "the ALSA sequencer could not be opened
// (...)"; empty when it has one. The system's own messages are kept from stderr. Called once per process.
juce::String probeMidiSystem();

// What this system needs for MIDI ports, for the help texts: "an ALSA sequencer" on Linux.
juce::String describeMidiSystem();

} // namespace omro
