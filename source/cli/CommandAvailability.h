#pragma once

#include <juce_core/juce_core.h>

namespace omro::cli
{

// Why this build of omro-cli has no such command (the node build has no renderer, no system MIDI ports
// and no network); empty when it has it. The command's help is still given.
juce::String whyCommandIsMissing (const juce::String& command);

} // namespace omro::cli
