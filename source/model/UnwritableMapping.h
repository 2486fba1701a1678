#pragma once

#include <juce_core/juce_core.h>

namespace omro
{

// Why a mapping file could not be written: the file or the folder it was to go into, and the reason in a
// few words ("/media/stick: no such folder", "/srv/maps: Permission denied", as the system gives it).
juce::String explainUnwritableMapping (const juce::File& file);

} // namespace omro
