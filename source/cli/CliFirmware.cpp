#include "cli/CliCommands.h"

// Stand-in until the firmware commands land.
namespace omro::cli
{
int runIdentify (const juce::StringArray&) { printError ("identify: not available yet"); return exitFailed; }
int runUpgrade (const juce::StringArray&)  { printError ("upgrade: not available yet"); return exitFailed; }
int runReleases (const juce::StringArray&) { printError ("releases: not available yet"); return exitFailed; }
}
