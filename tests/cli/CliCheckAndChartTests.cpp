#include "support/CliRun.h"
#include "support/ScratchFolder.h"
#include <gtest/gtest.h>

using omro::test::runCli;

namespace
{
    struct CliCheckAndChart : public ::testing::Test
    {
        // A mode's factory map as omro-cli new writes it.
        juce::File factoryMap (const juce::String& mode, const juce::String& name = {})
        {
            const auto file = folder.getChildFile ((name.isEmpty() ? mode : name) + ".omro");
            const auto run = runCli ({ "new", "--mode", mode, file.getFullPathName() });
            EXPECT_EQ (run.exitCode, 0) << run.err;
            return file;
        }

        // A User Defined map whose REC 1 and REC 2 both send CC 7 on channel 5.
        juce::File sharedCcMap()
        {
            const auto file = factoryMap ("user-defined", "shared");

            for (auto id : { "1", "2" })
            {
                const auto run = runCli ({ "set", file.getFullPathName(), id, "--type", "cc", "--chan", "5", "--value", "7" });
                EXPECT_EQ (run.exitCode, 0) << run.err;
            }

            return file;
        }

        omro::test::ScratchFolder folder { "omro-cli-check-test" };
    };
}

TEST_F (CliCheckAndChart, CheckListsEachGroupOfControlsSharingAMessage)
{
    struct Case { juce::String mode; int exitCode; juce::String out; };

    for (const auto& c : { Case { "mackie", 0, "No two controls send the same message.\n" },
                           Case { "logic", 0, "No two controls send the same message.\n" },
                           Case { "pro-tools", 0, "No two controls send the same message.\n" },
                           Case { "user-defined", 0, "No two controls send the same message.\n" } })
    {
        const auto run = runCli ({ "check", factoryMap (c.mode).getFullPathName() });
        EXPECT_EQ (run.exitCode, c.exitCode) << c.mode << "\n" << run.out << run.err;
        EXPECT_EQ (run.out, c.out) << c.mode;
    }

    const auto shared = runCli ({ "check", sharedCcMap().getFullPathName() });
    EXPECT_EQ (shared.exitCode, 1) << shared.err;
    EXPECT_EQ (shared.out, "CC 7, channel 5\n\t1\tREC 1\n\t2\tREC 2\n");

    const auto missing = runCli ({ "check", folder.getChildFile ("none.omro").getFullPathName() });
    EXPECT_EQ (missing.exitCode, 1);
    EXPECT_TRUE (missing.out.isEmpty());
    EXPECT_TRUE (missing.err.contains ("no such file")) << missing.err;

    EXPECT_EQ (runCli ({ "check" }).exitCode, 2);
}

TEST_F (CliCheckAndChart, ShowJsonCarriesTheSameGroups)
{
    const auto run = runCli ({ "show", sharedCcMap().getFullPathName(), "--json" });
    ASSERT_EQ (run.exitCode, 0) << run.err;
    const auto json = juce::JSON::parse (run.out);
    const auto groups = json["sharedMessages"];
    ASSERT_TRUE (groups.isArray()) << run.out;
    ASSERT_EQ (groups.size(), 1);
    EXPECT_EQ (groups[0]["message"].toString(), "CC 7, channel 5");
    ASSERT_EQ (groups[0]["controls"].size(), 2);
    EXPECT_EQ ((int) groups[0]["controls"][1]["id"], 2);
    EXPECT_EQ (groups[0]["controls"][1]["name"].toString(), "REC 2");

    const auto factory = juce::JSON::parse (runCli ({ "show", factoryMap ("mackie").getFullPathName(), "--json" }).out);
    EXPECT_TRUE (factory["sharedMessages"].isArray());
    EXPECT_EQ (factory["sharedMessages"].size(), 0);
}
