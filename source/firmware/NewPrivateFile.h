#pragma once

#include <juce_core/juce_core.h>

namespace vexlar
{

// Writes data into a file made afresh for it, readable by this user only: never through a link or over a
// file someone else put there. False, with nothing left behind, when the file exists already or cannot
// be written whole.
bool writeNewPrivateFile (const juce::File& target, const juce::MemoryBlock& data);

} // namespace vexlar
