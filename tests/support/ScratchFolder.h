#pragma once

#include <juce_core/juce_core.h>
#include <cstdlib>
#include <string>

namespace omro::test
{

// Creates a new folder PREFIX-XXXXXX under the system's temporary folder. mkdtemp picks the name and creates
// the folder in one step, so test programs running side by side never share one (and delete it under each
// other), as they can with the first free name. An empty File when it cannot be created.
inline juce::File makeUniqueTemporaryFolder (const juce::String& prefix)
{
    auto path = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (prefix + "-XXXXXX")
                    .getFullPathName().toStdString();
    return ::mkdtemp (path.data()) != nullptr ? juce::File (juce::CharPointer_UTF8 (path.c_str())) : juce::File();
}

// A fresh folder under the system's temporary folder, removed with everything in it when destroyed.
class ScratchFolder
{
public:
    explicit ScratchFolder (const juce::String& prefix = "omro-test")
        : folder (makeUniqueTemporaryFolder (prefix))
    {
    }

    ~ScratchFolder() { folder.deleteRecursively(); }

    const juce::File& getFolder() const noexcept                { return folder; }
    juce::File getChildFile (const juce::String& name) const    { return folder.getChildFile (name); }

private:
    juce::File folder;
    JUCE_DECLARE_NON_COPYABLE (ScratchFolder)
};

} // namespace omro::test
