#pragma once

#include <juce_core/juce_core.h>

namespace vexlar
{

// Writes data into a file made afresh for it, readable by this user only: never through a link or over a
// file someone else put there. False, with nothing left behind, when the file exists already or cannot
// be written whole.
bool writeNewPrivateFile (const juce::File& target, const juce::MemoryBlock& data);

// Makes a new folder in the given one that only this user can enter, named the prefix and a random part;
// never one that existed before. An empty File when none could be made.
juce::File createNewPrivateFolder (const juce::File& parent, const juce::String& prefix);

} // namespace vexlar
