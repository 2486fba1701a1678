#include "firmware/PrivateTemporaryFolder.h"

#include <windows.h>

namespace vexlar
{

// The user's temporary folder is closed to other users on Windows; CreateDirectoryW fails on any name
// that exists already, so the folder is always one made here.
PrivateTemporaryFolder::PrivateTemporaryFolder()
{
    const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);

    for (int attempt = 0; attempt < 100 && folder == juce::File(); ++attempt)
    {
        const auto candidate = temp.getChildFile ("omro-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()));

        if (CreateDirectoryW (candidate.getFullPathName().toWideCharPointer(), nullptr))
            folder = candidate;
        else if (GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
}

PrivateTemporaryFolder::~PrivateTemporaryFolder()
{
    if (folder != juce::File())
        folder.deleteRecursively();
}

juce::File PrivateTemporaryFolder::getChildFile (const juce::String& name) const
{
    return folder == juce::File() ? juce::File() : folder.getChildFile (name);
}

} // namespace vexlar
