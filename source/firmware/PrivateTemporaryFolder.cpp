#include "firmware/PrivateTemporaryFolder.h"
#include <cstdlib>

namespace vexlar
{

PrivateTemporaryFolder::PrivateTemporaryFolder()
{
    auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("omro-XXXXXX").getFullPathName();
    juce::HeapBlock<char> path (pattern.getNumBytesAsUTF8() + 1, true);
    pattern.copyToUTF8 (path, pattern.getNumBytesAsUTF8() + 1);

    if (::mkdtemp (path) != nullptr)
        folder = juce::File (juce::CharPointer_UTF8 (path));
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
