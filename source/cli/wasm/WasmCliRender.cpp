#include "cli/CliCommands.h"
#include "cli/CommandAvailability.h"

namespace omro::cli
{

// The picture is painted by the editor's panel, which the node build does not have.
int runRender (const juce::StringArray&)
{
    return failWith (juce::Result::fail ("omro-cli: render: " + whyCommandIsMissing ("render")));
}

} // namespace omro::cli
