/*
 * Makes real blocking, endless and unwritable paths with POSIX calls, and reports one that cannot
 * be made as a test failure.
 */
#include "support/NonRegularFiles.h"
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace omro::test
{

std::vector<NonRegularFile> makeNonRegularFiles (const juce::File& folder, const juce::String& prefix,
                                                 const juce::String& extension)
{
    const auto fifo = folder.getChildFile (prefix + "fifo" + extension);
    EXPECT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto zero = folder.getChildFile (prefix + "zero" + extension);
    EXPECT_TRUE (juce::File ("/dev/zero").createSymbolicLink (zero, true));
    return { { "FIFO", fifo }, { "link to /dev/zero", zero } };
}

bool canMakeSymbolicLinks()    { return true; }

std::pair<juce::File, juce::String> findUnwritableFolder (const juce::File& folder)
{
    // The effective user id is asked for, since that is what the kernel goes by on file access.
    if (::geteuid() == 0)
        return { juce::File ("/sys"), "Permission denied" };

    const auto locked = folder.getChildFile ("locked");
    EXPECT_TRUE (locked.createDirectory());
    // 0555 leaves reading and searching but no writing, for the owner too.
    EXPECT_EQ (::chmod (locked.getFullPathName().toRawUTF8(), 0555), 0);
    return { locked, "Permission denied" };
}

} // namespace omro::test
