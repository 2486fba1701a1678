#include "ui/MappingFolder.h"
#include "model/RegularFileRead.h"
#include "model/SettingsFolder.h"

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
    constexpr size_t maximumStoreSize = 8192;

    // Where a chooser starts the first time: the user's documents, or home where there is no such folder.
    juce::File firstTimeFolder()
    {
        const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
        return documents.isDirectory() ? documents : juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    }
}

juce::File MappingFolder::getStoreFile()
{
    if (storeFolderOverride() != juce::File())
        return storeFolderOverride().getChildFile (storeFileName);

    return getUsersOwnSettingsFile (storeFileName);
}

void MappingFolder::setStoreFolderOverride (const juce::File& folder)
{
    storeFolderOverride() = folder;
}

juce::File MappingFolder::load()
{
    const auto documents = firstTimeFolder();
    juce::MemoryBlock contents;

    if (! readRegularFile (getStoreFile(), maximumStoreSize + 1, contents) || contents.getSize() > maximumStoreSize)
        return documents;

    const auto path = contents.toString().trim();

    if (! juce::File::isAbsolutePath (path))
        return documents;

    const juce::File folder (path);
    return folder.isDirectory() ? folder : documents;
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
