#include "model/RegularFileRead.h"
#include "support/ScratchFolder.h"
#include <gtest/gtest.h>
#include <sys/stat.h>

using omro::readRegularFile;

TEST (RegularFileRead, readsRegularFilesUpToTheLimitAndNothingElse)
{
    omro::test::ScratchFolder folder;
    const auto text = folder.getChildFile ("text");
    ASSERT_TRUE (text.replaceWithText ("0123456789"));
    const auto link = folder.getChildFile ("link");
    ASSERT_TRUE (text.createSymbolicLink (link, true));
    const auto fifo = folder.getChildFile ("fifo");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto zero = folder.getChildFile ("zero");
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (zero, true));

    struct Case { const char* what; juce::File file; size_t limit; bool ok; const char* contents; };
    const Case cases[] =
    {
        { "whole file", text, 100, true, "0123456789" },
        { "up to the limit", text, 4, true, "0123" },
        { "through a link", link, 100, true, "0123456789" },
        { "FIFO", fifo, 100, false, "" },
        { "link to /dev/zero", zero, 100, false, "" },
        { "folder", folder.getFolder(), 100, false, "" },
        { "missing", folder.getChildFile ("missing"), 100, false, "" },
        { "no file", juce::File(), 100, false, "" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::MemoryBlock data ("left over", 9);
        EXPECT_EQ (readRegularFile (c.file, c.limit, data), c.ok);
        EXPECT_EQ (data.toString(), c.contents);
    }
}
