#pragma once

#include <juce_core/juce_core.h>

namespace omro::test
{

// A fresh folder under the system's temporary folder, removed with everything in it when destroyed.
class ScratchFolder
{
public:
    explicit ScratchFolder (const juce::String& prefix = "omro-test")
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile (prefix, {}, false))
    {
        folder.createDirectory();
    }

    ~ScratchFolder() { folder.deleteRecursively(); }

    const juce::File& getFolder() const noexcept                { return folder; }
    juce::File getChildFile (const juce::String& name) const    { return folder.getChildFile (name); }

private:
    juce::File folder;
    JUCE_DECLARE_NON_COPYABLE (ScratchFolder)
};

} // namespace omro::test
