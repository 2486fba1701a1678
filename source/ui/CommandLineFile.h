#pragma once

#include <juce_core/juce_core.h>

namespace omro
{

// The mapping file named on the editor's command line, as a user types `omro FILE.omro` and as the
// desktop's file manager starts the editor for a file. A later start hands it to the running editor.
struct CommandLineFile
{
    // The first of the arguments that are no options, resolved against the folder the start was made in;
    // File() when there is none.
    static juce::File find (const juce::StringArray& nonOptionArguments, const juce::File& workingDirectory);

    // The texts a later start hands over (the file's full path, or nothing), and the file they name.
    static juce::StringArray toHandOver (const juce::File& file);
    static juce::File fromHandOver (const juce::StringArray& texts);
};

} // namespace omro
