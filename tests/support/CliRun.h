#pragma once

#include <juce_core/juce_core.h>

namespace omro::test
{

// One run of the real omro-cli (env OMRO_CLI), its stdout and stderr caught apart.
struct CliRun
{
    int exitCode = -1;
    juce::String out, err;

    juce::StringArray outLines() const { return juce::StringArray::fromLines (out.trimEnd()); }
    juce::StringArray errLines() const { return juce::StringArray::fromLines (err.trimEnd()); }
};

// Runs omro-cli with these arguments; environment holds extra "NAME=value" entries for its environment.
CliRun runCli (const juce::StringArray& args, const juce::StringArray& environment = {});

} // namespace omro::test
