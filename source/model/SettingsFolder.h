#pragma once

#include <juce_core/juce_core.h>

namespace omro
{

// Where this system lets the settings file go.

// Whether the file can be written or created: the framework writes a temporary file beside it and
// renames it, creating the missing folders first.
bool canWriteSettingsFile (const juce::File& file);

// The user's own folder for application data, used when the all-users one cannot be written: on Linux
// configHome ($XDG_CONFIG_HOME) when it is a full path, otherwise ~/.config; on Windows the user's
// roaming application-data folder.
juce::File getUsersOwnSettingsFolder (const juce::String& configHome);

} // namespace omro
