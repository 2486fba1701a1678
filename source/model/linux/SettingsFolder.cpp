/*
 * Tells from folder rights whether a settings file could be written, and picks the user's own
 * configuration folder.
 */
#include "model/SettingsFolder.h"

#include <unistd.h>

namespace omro
{

bool canWriteSettingsFile (const juce::File& file)
{
    if (file.isDirectory())
        return false;

    auto folder = file.getParentDirectory();

    // Climbs to the nearest path that exists: with only /var there, /var/a/b/file is judged by
    // /var.
    while (! folder.exists())
    {
        const auto parent = folder.getParentDirectory();
        // The root is its own parent.
        if (parent == folder)
            return false;
        folder = parent;
    }

    return folder.isDirectory() && access (folder.getFullPathName().toRawUTF8(), W_OK | X_OK) == 0;
}

// The all-users folder lies under /var, which only the administrator can write.
juce::File getUsersOwnSettingsFolder (const juce::String& configHome)
{
    return configHome.startsWithChar ('/')
             ? juce::File (configHome)
             : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config");
}

} // namespace omro
