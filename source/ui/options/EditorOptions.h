#pragma once

#include <juce_core/juce_core.h>

namespace omro
{

// The editor's command line: --simulate, --firmware-server URL and --midi-log FILE, in any order;
// --help and --version answer without starting the editor.
// Arguments that are not options (a file to open) are kept in order for whoever opens them; unknown
// options are noted and otherwise ignored, as the editor never refused a command line.
class EditorOptions
{
public:
    // Reads the arguments after the program's name; relative paths are taken from the working folder.
    static EditorOptions parse (const juce::StringArray& arguments);

    // The options, what they take and what they do, as --help shows them.
    static juce::String getUsage();

    bool help = false;                          // --help, -h
    bool version = false;                       // --version, -V
    bool simulate = false;
    juce::String firmwareServer;                // empty: the build setting
    juce::File midiLog;                         // File(): no log
    juce::StringArray otherArguments;           // not options, in the order given
    juce::StringArray unknownOptions;

    // A line that is wrong (a missing value, an address that cannot serve): the text to show; the
    // editor does not start. Empty when the line is usable.
    juce::String error;

    // The options given that change how this run works ("--simulate", ...), in a fixed order.
    juce::StringArray getRunOptionNames() const;
};

} // namespace omro
