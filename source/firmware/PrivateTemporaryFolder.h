#pragma once

#include <juce_core/juce_core.h>

namespace vexlar
{

// A fresh folder in the system's temporary folder that only this user can enter (createNewPrivateFolder),
// removed with everything in it when this object goes. Files made in it cannot be swapped or read by
// other users.
class PrivateTemporaryFolder
{
public:
    PrivateTemporaryFolder();
    ~PrivateTemporaryFolder();

    // Invalid (an empty File) when the folder could not be created.
    const juce::File& getFolder() const noexcept                    { return folder; }
    juce::File getChildFile (const juce::String& name) const;

private:
    juce::File folder;
    JUCE_DECLARE_NON_COPYABLE (PrivateTemporaryFolder)
};

} // namespace vexlar
