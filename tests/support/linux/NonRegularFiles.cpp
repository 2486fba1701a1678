/*
 * Creates a FIFO and a link to /dev/zero in the given folder and pairs each with a description.
 */
#include "support/NonRegularFiles.h"
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace omro::test
{

std::vector<NonRegularFile> makeNonRegularFiles (const juce::File& folder, const juce::String& prefix,
                                                 const juce::String& extension)
{
    const auto fifo = folder.getChildFile (prefix + "fifo" + extension);
    EXPECT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto zero = folder.getChildFile (prefix + "zero" + extension);
    // The link may replace an older one, but mkfifo fails on an existing name, so folder, prefix
    // and extension must be new together.
    EXPECT_TRUE (juce::File ("/dev/zero").createSymbolicLink (zero, true));
    return { { "FIFO", fifo }, { "link to /dev/zero", zero } };
}

bool canMakeSymbolicLinks()    { return true; }

} // namespace omro::test
