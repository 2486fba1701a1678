#include "model/SettingsFolder.h"
#include "model/ZentrolaProX.h"
#include "support/ScratchFolder.h"
#include <gtest/gtest.h>
#include <windows.h>

using omro::ZentrolaProX;

// On Windows the all-users folder is ProgramData; when the settings cannot be written there they go to
// the user's own roaming application-data folder.
TEST (WindowsSettings, AllUsersFolderFirstThenTheUsersOwn)
{
    const auto allUsers = ZentrolaProX::getSettingsOptions().getDefaultFile();
    EXPECT_EQ (allUsers, juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory)
                             .getChildFile ("Vexlar\\ZentrolaProX\\ZentrolaProX.conf"));

    omro::test::ScratchFolder folder;
    const auto usersOwn = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                              .getChildFile ("Vexlar\\ZentrolaProX\\ZentrolaProX.conf");

    ASSERT_TRUE (folder.getChildFile ("not-a-folder").replaceWithText ("a file where a folder would have to be made"));
    folder.getChildFile ("taken\\ZentrolaProX.conf").createDirectory();
    // A file that another program holds open and shares with nobody cannot be replaced, as one whose access
    // list closes it to this user cannot. (Wine, run as root here, lets root write read-only files.)
    const auto held = folder.getChildFile ("held\\ZentrolaProX.conf");
    ASSERT_TRUE (held.getParentDirectory().createDirectory());
    ASSERT_TRUE (held.replaceWithText ("written by someone else"));
    const auto holder = CreateFileW (held.getFullPathName().toWideCharPointer(), GENERIC_READ, 0, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE (holder, INVALID_HANDLE_VALUE);

    struct Case { const char* what; juce::File allUsers; juce::File expected; };
    const Case cases[] = {
        { "writable, folders still to be made", folder.getChildFile ("ProgramData\\Vexlar\\ZentrolaProX\\ZentrolaProX.conf"),
          folder.getChildFile ("ProgramData\\Vexlar\\ZentrolaProX\\ZentrolaProX.conf") },
        { "its folder cannot be made", folder.getChildFile ("not-a-folder\\Vexlar\\ZentrolaProX.conf"), usersOwn },
        { "a folder in the file's place", folder.getChildFile ("taken\\ZentrolaProX.conf"), usersOwn },
        { "a file held open by another program", held, usersOwn },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ZentrolaProX::chooseSettingsFile (c.allUsers, "C:\\ignored").getFullPathName(),
                   c.expected.getFullPathName()) << c.what;

    // Nothing is left behind by the check of the folder.
    EXPECT_EQ (folder.getFolder().getNumberOfChildFiles (juce::File::findFiles), 1);
    CloseHandle (holder);
}

// The files of one user (the folder last used for mapping files) go into the roaming application-data
// folder, whatever the working folder is: "~/.config" means nothing to Windows and was made under it.
TEST (WindowsSettings, TheUsersOwnFilesGoIntoApplicationData)
{
    omro::test::ScratchFolder work;
    const auto previous = juce::File::getCurrentWorkingDirectory();
    ASSERT_TRUE (work.getFolder().setAsCurrentWorkingDirectory());
    ASSERT_TRUE (SetEnvironmentVariableW (L"OMRO_SETTINGS_FOLDER", nullptr) || GetLastError() == ERROR_ENVVAR_NOT_FOUND);

    const auto file = omro::getUsersOwnSettingsFile ("mapping-folder");
    EXPECT_EQ (file.getFullPathName(), juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                                           .getChildFile ("Vexlar\\ZentrolaProX\\mapping-folder").getFullPathName());
    EXPECT_FALSE (file.isAChildOf (work.getFolder()));
    EXPECT_FALSE (file.getFullPathName().contains ("~"));

    // OMRO_SETTINGS_FOLDER still moves it, from the working folder when relative.
    ASSERT_TRUE (SetEnvironmentVariableW (L"OMRO_SETTINGS_FOLDER", L"trial"));
    EXPECT_EQ (omro::getUsersOwnSettingsFile ("mapping-folder"), work.getFolder().getChildFile ("trial\\mapping-folder"));
    SetEnvironmentVariableW (L"OMRO_SETTINGS_FOLDER", nullptr);
    previous.setAsCurrentWorkingDirectory();
}
