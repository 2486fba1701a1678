#pragma once

#include <juce_core/juce_core.h>

namespace omro
{

// Where this system keeps the files it writes for itself: the settings file and the folder last used
// for mapping files.

// The folder under the application-data folders that holds this system's files.
constexpr const char* settingsSubfolder = "Vexlar/ZentrolaProX";

// Whether the file can be written or created: the framework writes a temporary file beside it and
// renames it, creating the missing folders first.
bool canWriteSettingsFile (const juce::File& file);

// The folder OMRO_SETTINGS_FOLDER names (tests, trials; a relative name is taken from the working
// folder), or File() when it is not set. It takes the place of both application-data folders.
juce::File getSettingsFolderFromEnvironment();

// The user's own folder for application data, used when the all-users one cannot be written and for
// what belongs to one user only: on Linux configHome ($XDG_CONFIG_HOME) when it is a full path,
// otherwise ~/.config; on Windows the user's roaming application-data folder (%APPDATA%). Never a
// folder relative to the working folder.
juce::File getUsersOwnSettingsFolder (const juce::String& configHome);
// The same for this process's environment.
juce::File getUsersOwnSettingsFolder();

// A file of this system's own for this user: in the folder OMRO_SETTINGS_FOLDER names when set,
// otherwise under settingsSubfolder in the user's own folder.
juce::File getUsersOwnSettingsFile (const juce::String& fileName);

// What the system decides (linux/LinuxSettingsAccess.cpp, windows/WindowsSettingsAccess.cpp).
namespace settingsAccess
{
    // Whether a file can be made in this existing folder.
    bool canCreateFileIn (const juce::File& folder);
    // Whether an existing file can be replaced by this user.
    bool canReplace (const juce::File& file);
}

} // namespace omro
