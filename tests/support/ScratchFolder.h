#pragma once

#include <juce_core/juce_core.h>
#include <filesystem>

namespace omro::test
{

// Creates a new folder PREFIX-XXXXXXXX under the system's temporary folder, readable by its owner only. The
// name is random and the folder is made only when no other has that name, in one step, so test programs
// running side by side never share one (and delete it under each other), as they can with the first free
// name. An empty File when it cannot be created.
inline juce::File makeUniqueTemporaryFolder (const juce::String& prefix)
{
    const auto temporary = juce::File::getSpecialLocation (juce::File::tempDirectory);
    juce::Random random;

    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const auto folder = temporary.getChildFile (prefix + "-" + juce::String::toHexString (random.nextInt()));
        const auto path = std::filesystem::u8path (folder.getFullPathName().toStdString());
        std::error_code error;

        if (std::filesystem::create_directory (path, error))
        {
            std::filesystem::permissions (path, std::filesystem::perms::owner_all, error);
            return folder;
        }

        if (error)
            return {};
    }

    return {};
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
