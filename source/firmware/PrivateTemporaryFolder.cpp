/*
 * Ties a private folder's life to an object: the constructor creates it, the destructor deletes
 * it.
 */
#include "firmware/PrivateTemporaryFolder.h"
#include "firmware/NewPrivateFile.h"

namespace vexlar
{

PrivateTemporaryFolder::PrivateTemporaryFolder()
    : folder (createNewPrivateFolder (juce::File::getSpecialLocation (juce::File::tempDirectory), "omro-"))
{
}

PrivateTemporaryFolder::~PrivateTemporaryFolder()
{
    // An empty File means creation failed, so nothing is to be removed.
    if (folder != juce::File())
        folder.deleteRecursively();
}

juce::File PrivateTemporaryFolder::getChildFile (const juce::String& name) const
{
    return folder == juce::File() ? juce::File() : folder.getChildFile (name);
}

} // namespace vexlar
