#pragma once

#include <juce_core/juce_core.h>

namespace omro::cli
{

// Exit statuses of omro-cli.
constexpr int exitOk = 0;
constexpr int exitFailed = 1;   // the operation failed; its Result text went to stderr
constexpr int exitUsage = 2;    // the command line was wrong

// Each command gets the arguments after its own name.
int runDump (const juce::StringArray& args);
int runSend (const juce::StringArray& args);
int runPorts (const juce::StringArray& args);
int runIdentify (const juce::StringArray& args);
int runUpgrade (const juce::StringArray& args);
int runReleases (const juce::StringArray& args);

// Shared helpers.
void printLine (const juce::String& text);          // stdout
void printError (const juce::String& text);         // stderr
int usageError (const juce::String& text);          // prints text and the hint to --help, returns exitUsage

} // namespace omro::cli
