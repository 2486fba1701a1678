#pragma once

#include <juce_core/juce_core.h>

namespace omro
{

// The folder the user last loaded a mapping file from or saved one to, so that Load File and Save File
// start there again, also in a later run. It is kept in a small file of its own in the user's own
// settings folder (getUsersOwnSettingsFile: ~/.config or $XDG_CONFIG_HOME, %APPDATA% on Windows, under
// Vexlar/ZentrolaProX), apart from the settings file the model writes; with OMRO_SETTINGS_FOLDER set
// (tests, trials) in that folder instead.
class MappingFolder
{
public:
    // The folder, or the user's documents folder (home where there is none) when none was kept or it is gone.
    static juce::File load();
    // Keeps the folder of a file that was loaded or saved; false when it could not be written.
    static bool remember (const juce::File& mappingFile);

    static juce::File getStoreFile();
    // Puts the store file into another folder (tests); File() restores the usual place.
    static void setStoreFolderOverride (const juce::File& folder);

    static constexpr const char* storeFileName = "mapping-folder";
};

} // namespace omro
