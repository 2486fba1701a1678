#include "ui/CommandLineFile.h"

#include <algorithm>
#include <iterator>

namespace omro
{

namespace
{
    // The editor's options that take the next argument as their value.
    constexpr const char* optionsWithValue[] = { "--firmware-server", "--midi-log" };

    bool takesValue (const juce::String& option)
    {
        return std::any_of (std::begin (optionsWithValue), std::end (optionsWithValue),
                            [&option] (const char* name) { return option == name; });
    }
}

juce::File CommandLineFile::find (const juce::StringArray& arguments, const juce::File& workingDirectory)
{
    bool optionsEnded = false;

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];

        if (! optionsEnded && argument == "--")
        {
            optionsEnded = true;
            continue;
        }

        if (! optionsEnded && argument.startsWithChar ('-'))
        {
            if (takesValue (argument))
                ++i;

            continue;
        }

        if (argument.isNotEmpty())
            return workingDirectory.getChildFile (argument);
    }

    return {};
}

juce::StringArray CommandLineFile::toHandOver (const juce::File& file)
{
    if (file == juce::File())
        return {};

    return { file.getFullPathName() };
}

juce::File CommandLineFile::fromHandOver (const juce::StringArray& texts)
{
    // Only a full path is taken: the running editor's working folder is not the one the start was made in.
    if (texts.isEmpty() || ! juce::File::isAbsolutePath (texts[0]))
        return {};

    return juce::File (texts[0]);
}

} // namespace omro
