#pragma once

#include <juce_core/juce_core.h>

namespace omro::cli
{

// Exit statuses of omro-cli.
constexpr int exitOk = 0;
constexpr int exitFailed = 1;   // the operation failed or was refused; the reason went to stderr
constexpr int exitUsage = 2;    // the command line was wrong (diff: also any error)

// Each command gets the arguments after its own name. A command's --help is answered before it runs.
int runNew (const juce::StringArray& args);
int runShow (const juce::StringArray& args);
int runSet (const juce::StringArray& args);
int runDiff (const juce::StringArray& args);
int runCheck (const juce::StringArray& args);
int runRender (const juce::StringArray& args);
int runDump (const juce::StringArray& args);
int runSend (const juce::StringArray& args);
int runPorts (const juce::StringArray& args);
int runIdentify (const juce::StringArray& args);
int runUpgrade (const juce::StringArray& args);
int runReleases (const juce::StringArray& args);

// Shared helpers.
void printLine (const juce::String& text);          // stdout
void printError (const juce::String& text);         // stderr
void printJson (const juce::var& value);            // stdout, indented
int usageError (const juce::String& text);          // prints text and the hint to --help, returns exitUsage
int failWith (const juce::Result& result);          // prints the failure's text, returns exitFailed

} // namespace omro::cli
