#include "model/SettingsFolder.h"

#include <unistd.h>

namespace omro
{

bool settingsAccess::canCreateFileIn (const juce::File& folder)
{
    return access (folder.getFullPathName().toRawUTF8(), W_OK | X_OK) == 0;
}

// The rename that replaces the file needs only the folder.
bool settingsAccess::canReplace (const juce::File&)
{
    return true;
}

// The all-users folder lies under /var, which only the administrator can write. A relative
// XDG_CONFIG_HOME is to be ignored, as the XDG rules say.
juce::File getUsersOwnSettingsFolder (const juce::String& configHome)
{
    return configHome.startsWithChar ('/')
             ? juce::File (configHome)
             : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config");
}

} // namespace omro
