#pragma once

#include "model/MappingTree.h"
#include <juce_core/juce_core.h>
#include <vector>

namespace omro
{

// The maps an editor had to leave unsaved because it could not ask (its display had gone, it was told
// to end twice, the desktop session was ending), kept in one file in the user's own settings folder for
// the next start to offer back. Each map is kept as a mapping file holds it, with the file it was last
// loaded from or saved to (none for a map never saved).
class UnsavedMaps
{
public:
    struct Entry
    {
        juce::ValueTree map;
        juce::File lastFile;
    };

    static constexpr const char* fileName = "unsaved-mappings.xml";

    // getUsersOwnSettingsFile (fileName): beside the folder last used, moved by OMRO_SETTINGS_FOLDER.
    static juce::File getFile();

    // Replaces the file with the entries (through a temporary file, so that a half-written file never
    // takes its place); with none, removes it.
    static juce::Result write (const juce::File& file, const std::vector<Entry>& entries);

    // The entries of the file, each map as Load File would take it (invalid ones left out); a failure
    // naming the file when it exists but cannot be read as one. No file is no entry.
    static juce::Result read (const juce::File& file, std::vector<Entry>& entries);
};

} // namespace omro
