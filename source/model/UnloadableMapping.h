#pragma once

#include <juce_core/juce_core.h>

namespace omro
{

// Why a file that loadMapping refused is not a mapping the editor can load, in a few words
// ("no such file", "is empty", "names the mode 'x', which the editor has no map for").
juce::String explainUnloadableMapping (const juce::File& file);

} // namespace omro
