/*
 * Looks a command up in a table of those this build lacks and gives the reason to show the user.
 * Matching is exact and case-sensitive; a name not listed, even one that is no command, gives an
 * empty string.
 */
#include "cli/CommandAvailability.h"

namespace omro::cli
{

namespace
{
    struct MissingCommand
    {
        const char* name;
        const char* reason;
    };

    constexpr MissingCommand missingCommands[] {
        { "render",   "this build of omro-cli (for node) has no renderer; the Linux and Windows builds render" },
        { "ports",    "this build of omro-cli (for node) has no MIDI ports; only --virtual devices" },
        { "releases", "this build of omro-cli (for node) has no network access; the Linux and Windows builds "
                      "list the releases" },
    };
}

juce::String whyCommandIsMissing (const juce::String& command)
{
    for (const auto& m : missingCommands)
        if (command == m.name)
            return m.reason;

    return {};
}

} // namespace omro::cli
