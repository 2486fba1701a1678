#include "cli/CommandAvailability.h"

namespace omro::cli
{

// The desktop build has every command.
juce::String whyCommandIsMissing (const juce::String&)
{
    return {};
}

} // namespace omro::cli
