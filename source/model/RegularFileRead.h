#pragma once

#include <juce_core/juce_core.h>

namespace omro
{

// Reads at most maxBytes of a file, and only when it is a regular file once links are followed: a FIFO,
// a device such as /dev/zero, a socket or a folder fails at once instead of blocking or growing without
// end. False when the file is not such a file or cannot be read; contents then holds nothing.
bool readRegularFile (const juce::File& file, size_t maxBytes, juce::MemoryBlock& contents);

} // namespace omro
