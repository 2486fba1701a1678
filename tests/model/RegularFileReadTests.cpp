/*
 * Checks that readRegularFile accepts only regular files, directly or through a link, and cuts the
 * content at the limit. Cases that depend on the system, such as links and /proc, are added only
 * where it offers them, and then all run through one loop.
 */
#include "model/RegularFileRead.h"
#include "support/ScratchFolder.h"
#include "support/NonRegularFiles.h"
#include <gtest/gtest.h>

using omro::readRegularFile;

TEST (RegularFileRead, readsRegularFilesUpToTheLimitAndNothingElse)
{
    omro::test::ScratchFolder folder;
    const auto text = folder.getChildFile ("text");
    ASSERT_TRUE (text.replaceWithText ("0123456789"));

    // Reaching the limit is no failure: ten bytes read with a limit of 4 give true and the first
    // four.
    struct Case { juce::String what; juce::File file; size_t limit; bool ok; const char* contents; };
    std::vector<Case> cases =
    {
        { "whole file", text, 100, true, "0123456789" },
        { "up to the limit", text, 4, true, "0123" },
        { "folder", folder.getFolder(), 100, false, "" },
        { "missing", folder.getChildFile ("missing"), 100, false, "" },
        { "no file", juce::File(), 100, false, "" },
    };

    if (omro::test::canMakeSymbolicLinks())
    {
        const auto link = folder.getChildFile ("link");
        ASSERT_TRUE (text.createSymbolicLink (link, true));
        cases.push_back ({ "through a link", link, 100, true, "0123456789" });
    }

    // A file that holds more than the size it reports when opened still gives no more than the limit.
    if (const juce::File status ("/proc/self/status"); status.existsAsFile())
        cases.push_back ({ "more than its reported size", status, 4, true, "Name" });

    for (auto& odd : omro::test::makeNonRegularFiles (folder.getFolder(), {}))
        cases.push_back ({ odd.what, odd.file, 100, false, "" });

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Starts filled, so that a refused file must also empty the block and a short read leaves
        // no old bytes behind.
        juce::MemoryBlock data ("left over", 9);
        EXPECT_EQ (readRegularFile (c.file, c.limit, data), c.ok);
        EXPECT_EQ (data.toString(), c.contents);
    }
}
