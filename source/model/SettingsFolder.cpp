/*
 * Picks the folder for settings files and judges whether a file can be written there. A folder
 * named in the environment takes the place of the user's own one, subfolder included.
 */
#include "model/SettingsFolder.h"

namespace omro
{

bool canWriteSettingsFile (const juce::File& file)
{
    if (file.isDirectory())
        return false;

    auto folder = file.getParentDirectory();

    // Climbs to the nearest folder that exists, since missing ones are created on writing. A root
    // is its own parent, which ends the climb.
    while (! folder.exists())
    {
        const auto parent = folder.getParentDirectory();
        if (parent == folder)
            return false;
        folder = parent;
    }

    return folder.isDirectory() && settingsAccess::canCreateFileIn (folder)
        && (! file.exists() || settingsAccess::canReplace (file));
}

juce::File getSettingsFolderFromEnvironment()
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("OMRO_SETTINGS_FOLDER", {});
    return folder.isNotEmpty() ? juce::File::getCurrentWorkingDirectory().getChildFile (folder) : juce::File();
}

juce::File getUsersOwnSettingsFolder()
{
    return getUsersOwnSettingsFolder (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {}));
}

juce::File getUsersOwnSettingsFile (const juce::String& fileName)
{
    // File() means the variable is unset or empty.
    const auto fromEnvironment = getSettingsFolderFromEnvironment();

    if (fromEnvironment != juce::File())
        return fromEnvironment.getChildFile (fileName);

    return getUsersOwnSettingsFolder().getChildFile (settingsSubfolder).getChildFile (fileName);
}

} // namespace omro
