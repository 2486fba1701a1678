/*
 * Switches the output streams to binary and takes the arguments from the wide command line,
 * ignoring argv.
 */
#include "cli/Console.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

namespace omro::cli
{

void prepareConsole()
{
    // Flushed first, so text already buffered is still written in the old mode.
    std::fflush (stdout);
    std::fflush (stderr);
    _setmode (_fileno (stdout), _O_BINARY);
    _setmode (_fileno (stderr), _O_BINARY);
}

juce::StringArray getArguments (int, char**)
{
    juce::StringArray args;
    int count = 0;

    if (auto* wide = CommandLineToArgvW (GetCommandLineW(), &count))
    {
        for (int i = 1; i < count; ++i)
            args.add (juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (wide[i]))));

        // The array and its strings are one block, freed once after copying.
        LocalFree (wide);
    }

    return args;
}

} // namespace omro::cli
