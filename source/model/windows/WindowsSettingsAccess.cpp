#include "model/SettingsFolder.h"

#include <windows.h>

namespace omro
{

// Write permission on Windows lies in access lists that no attribute shows, so it is tried: a file that
// vanishes when closed, made in the folder.
bool settingsAccess::canCreateFileIn (const juce::File& folder)
{
    const auto probe = folder.getNonexistentChildFile ("omro-write-check", ".tmp", false);
    const auto handle = CreateFileW (probe.getFullPathName().toWideCharPointer(), GENERIC_WRITE, 0, nullptr,
                                     CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;

    CloseHandle (handle);
    return true;
}

// A file another user wrote in the shared folder may be closed to this one.
bool settingsAccess::canReplace (const juce::File& file)
{
    const auto handle = CreateFileW (file.getFullPathName().toWideCharPointer(), GENERIC_WRITE | DELETE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;

    CloseHandle (handle);
    return true;
}

// XDG_CONFIG_HOME means nothing here.
juce::File getUsersOwnSettingsFolder (const juce::String&)
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

} // namespace omro
