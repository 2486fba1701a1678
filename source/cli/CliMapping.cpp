#include "cli/CliCommands.h"

// Stand-in until the mapping commands land.
namespace omro::cli
{
int runDump (const juce::StringArray&)  { printError ("dump: not available yet"); return exitFailed; }
int runSend (const juce::StringArray&)  { printError ("send: not available yet"); return exitFailed; }
int runPorts (const juce::StringArray&) { printError ("ports: not available yet"); return exitFailed; }
}
