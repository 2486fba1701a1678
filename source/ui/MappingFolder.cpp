#include "ui/MappingFolder.h"

namespace omro
{

namespace
{
    juce::File& storeFolderOverride()
    {
        static juce::File folder;
        return folder;
    }

    // The path is one line; anything longer than a path can be is not this file.
    constexpr juce::int64 maximumStoreSize = 8192;
}

juce::File MappingFolder::getStoreFile()
{
    if (storeFolderOverride() != juce::File())
        return storeFolderOverride().getChildFile (storeFileName);

    const auto settingsFolder = juce::SystemStats::getEnvironmentVariable ("OMRO_SETTINGS_FOLDER", {});

    if (settingsFolder.isNotEmpty())
        return juce::File::getCurrentWorkingDirectory().getChildFile (settingsFolder).getChildFile (storeFileName);

    auto configHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});

    if (! juce::File::isAbsolutePath (configHome))
        configHome = "~/.config";

    return juce::File (configHome).getChildFile ("Vexlar/ZentrolaProX").getChildFile (storeFileName);
}

void MappingFolder::setStoreFolderOverride (const juce::File& folder)
{
    storeFolderOverride() = folder;
}

juce::File MappingFolder::load()
{
    const auto store = getStoreFile();

    if (! store.existsAsFile() || store.getSize() > maximumStoreSize)
        return {};

    const auto path = store.loadFileAsString().trim();

    if (! juce::File::isAbsolutePath (path))
        return {};

    const juce::File folder (path);
    return folder.isDirectory() ? folder : juce::File();
}

bool MappingFolder::remember (const juce::File& mappingFile)
{
    const auto folder = mappingFile.getParentDirectory();

    if (folder == juce::File() || folder == load())
        return true;

    const auto store = getStoreFile();
    return store.getParentDirectory().createDirectory().wasOk() && store.replaceWithText (folder.getFullPathName() + "\n");
}

} // namespace omro
