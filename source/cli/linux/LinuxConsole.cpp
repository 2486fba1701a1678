/*
 * Leaves the streams untouched and decodes the arguments as UTF-8, skipping the program name.
 */
#include "cli/Console.h"

namespace omro::cli
{

void prepareConsole() {}

juce::StringArray getArguments (int argc, char** argv)
{
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    return args;
}

} // namespace omro::cli
