#include "ui/CommandLineFile.h"

namespace omro
{

juce::File CommandLineFile::find (const juce::StringArray& nonOptionArguments, const juce::File& workingDirectory)
{
    for (const auto& argument : nonOptionArguments)
        if (argument.isNotEmpty())
            return workingDirectory.getChildFile (argument);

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
