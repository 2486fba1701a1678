#include "firmware/PrivateTemporaryFolder.h"
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST (PrivateTemporaryFolder, onlyThisUserEntersItAndItGoesWithEverythingInIt)
{
    juce::File folder;
    {
        const vexlar::PrivateTemporaryFolder temporary;
        folder = temporary.getFolder();
        ASSERT_TRUE (folder.isDirectory());
        EXPECT_TRUE (folder.isAChildOf (juce::File::getSpecialLocation (juce::File::tempDirectory)));

        struct stat info {};
        ASSERT_EQ (::stat (folder.getFullPathName().toRawUTF8(), &info), 0);
        EXPECT_EQ (info.st_mode & 0777, 0700u);

        EXPECT_TRUE (temporary.getChildFile ("firmware").replaceWithText ("image"));
        EXPECT_NE (vexlar::PrivateTemporaryFolder().getFolder(), folder);
    }

    EXPECT_FALSE (folder.exists());
}
