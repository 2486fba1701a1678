#include "firmware/ReleaseVersions.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

using namespace vexlar;

namespace
{
    juce::ValueTree releasesWithVersions (const std::vector<juce::String>& versions)
    {
        juce::ValueTree tree ("firmwares");

        for (auto& version : versions)
            tree.appendChild (juce::ValueTree ("fw", { { "pid", "94" }, { "name", "ZentrolaPro X" }, { "version", version },
                                                       { "fw", "x/" + version + ".bin" } }), nullptr);
        return tree;
    }

    juce::String newestVersion (const std::vector<juce::String>& versions)
    {
        const auto tree = releasesWithVersions (versions);
        const auto index = newestRelease (tree);
        return index < 0 ? juce::String ("none") : tree.getChild (index)["version"].toString();
    }
}

TEST (ReleaseVersions, theNewestByNumberInEveryOrderTheServerListsThem)
{
    // Compared as texts or as decimal fractions, 2.50 or 2.7 would win.
    std::vector<juce::String> versions { "2.100", "2.40", "2.50", "2.7", "1.200" };
    std::sort (versions.begin(), versions.end());
    int orders = 0;

    do
    {
        EXPECT_EQ (newestVersion (versions), "2.100") << juce::StringArray (versions.data(), (int) versions.size()).joinIntoString (", ");

        const auto tree = releasesWithVersions (versions);
        EXPECT_EQ (findRelease (tree, "latest"), newestRelease (tree)) << "omro-cli upgrade --release latest chose another";
        ++orders;
    }
    while (std::next_permutation (versions.begin(), versions.end()));

    EXPECT_EQ (orders, 120);
}

TEST (ReleaseVersions, equalVersionsNamesWithoutANumberAndOtherShapes)
{
    struct Case { std::vector<juce::String> versions; int newest; };
    const Case cases[] {
        { { "2.0", "2" }, 1 },                      // equal: the one listed later
        { { "2", "2.0" }, 1 },
        { { "2.040", "2.39" }, 0 },                 // leading zeros count for nothing
        { { "v2.1", "2.0" }, 0 },
        { { "2.1-rc3", "2.12" }, 1 },               // 2.1.3 against 2.12, not 2.13 against 2.12
        { { "1.9", "1.10", "1.9.1" }, 1 },
        { { "beta", "0.1" }, 1 },                   // no number: older than any that has one
        { { "0.1", "beta" }, 0 },
        { { "0", "beta" }, 0 },                     // "0" is a number too
        { { "beta", "0" }, 1 },
        { { "beta", "nightly" }, 1 },               // neither has one: the later
        { { "", "1.0", "" }, 1 },
        { { "18446744073709551617.1", "18446744073709551616.9" }, 0 },   // past 64 bits
        { { "3.0" }, 0 },
        { {}, -1 },
    };

    for (auto& c : cases)
    {
        const auto tree = releasesWithVersions (c.versions);
        SCOPED_TRACE (juce::StringArray (c.versions.data(), (int) c.versions.size()).joinIntoString (", ").toStdString());
        EXPECT_EQ (newestRelease (tree), c.newest);
        EXPECT_EQ (findRelease (tree, "LATEST"), c.newest);
    }

    // A version asked for by name: the first with that text, a leading v or V ignored on either side.
    const auto tree = releasesWithVersions ({ "1.0", "v1.2", "1.2", "V1.4" });
    EXPECT_EQ (findRelease (tree, "1.2"), 1);
    EXPECT_EQ (findRelease (tree, "V1.2"), 1);
    EXPECT_EQ (findRelease (tree, "v1.0"), 0);
    EXPECT_EQ (findRelease (tree, "1.4"), 3);
    EXPECT_EQ (findRelease (tree, "1.3"), -1);
}
