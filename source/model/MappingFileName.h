#pragma once

#include <juce_core/juce_core.h>

namespace omro
{

// Mapping files are named *.omro: Load File offers no others, and omro-cli refuses to write others.
constexpr const char* mappingFileExtension = ".omro";

// Whether the file's name ends in ".omro" (case ignored).
bool isMappingFileName (const juce::File& file);

// The file with ".omro" added to its name unless it ends in it already ("my.map" becomes "my.map.omro"),
// so that Load File finds what was saved.
juce::File withMappingFileExtension (const juce::File& file);

} // namespace omro
