/*
 * Runs omro-cli commands on maps made in a scratch folder and compares exit codes, output and
 * files. The check tests set controls to the same message and expect them reported as a group,
 * both as text and in the JSON of show. The render test covers the choice of image format and then
 * compares pixels of two charts of one map. Maps come from the CLI's own new command, so a failure
 * there shows up in these tests too.
 */
#include "support/CliRun.h"
#include "support/ScratchFolder.h"
#include <juce_graphics/juce_graphics.h>
#include <gtest/gtest.h>
#include <cstring>

using omro::test::runCli;

namespace
{
    struct CliCheckAndChart : public ::testing::Test
    {
        // A mode's factory map as omro-cli new writes it.
        juce::File factoryMap (const juce::String& mode, const juce::String& name = {})
        {
            // Without a name the mode names the file, so two maps of one mode in the same test
            // need different names to stay apart.
            const auto file = folder.getChildFile ((name.isEmpty() ? mode : name) + ".omro");
            const auto run = runCli ({ "new", "--mode", mode, file.getFullPathName() });
            EXPECT_EQ (run.exitCode, 0) << run.err;
            return file;
        }

        // A User Defined map whose REC 1 and REC 2 both send CC 7 on channel 5.
        juce::File sharedCcMap()
        {
            const auto file = factoryMap ("user-defined", "shared");

            // These are control ids as the command line takes them; the check output below pairs 1
            // with REC 1 and 2 with REC 2.
            for (auto id : { "1", "2" })
            {
                const auto run = runCli ({ "set", file.getFullPathName(), id, "--type", "cc", "--chan", "5", "--value", "7" });
                EXPECT_EQ (run.exitCode, 0) << run.err;
            }

            return file;
        }

        // GoogleTest builds a new fixture for each test, so the folder member is constructed anew
        // for each one.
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

    // Exit code 1 here means that a clash was found, and the groups go to standard output. A
    // missing file also gives 1, but with empty output and the reason on the error stream, so a
    // script has to look at both.
    const auto shared = runCli ({ "check", sharedCcMap().getFullPathName() });
    EXPECT_EQ (shared.exitCode, 1) << shared.err;
    EXPECT_EQ (shared.out, "CC 7, channel 5\n\t1\tREC 1\n\t2\tREC 2\n");

    const auto missing = runCli ({ "check", folder.getChildFile ("none.omro").getFullPathName() });
    EXPECT_EQ (missing.exitCode, 1);
    EXPECT_TRUE (missing.out.isEmpty());
    EXPECT_TRUE (missing.err.contains ("no such file")) << missing.err;

    // A command line without a map is a usage error, which has its own exit code, 2.
    EXPECT_EQ (runCli ({ "check" }).exitCode, 2);
}

// The XS has no jog wheel: REC 1 and the jog wheel on one CC clash on the X only.
TEST_F (CliCheckAndChart, CheckAndShowLeaveOutTheControlsTheProductLacks)
{
    const auto file = factoryMap ("user-defined", "jog");

    for (auto id : { "1", "103" })
    {
        const auto run = runCli ({ "set", file.getFullPathName(), id, "--type", "cc", "--chan", "5", "--value", "7" });
        ASSERT_EQ (run.exitCode, 0) << run.err;
    }

    struct Case { juce::StringArray product; int exitCode; juce::String out; int jsonGroups; };

    // No product and X both report the clash. XS is given once by name and once by its code, 130,
    // and both must drop control 103, which leaves REC 1 alone and so no group.
    for (const auto& c : { Case { {}, 1, "CC 7, channel 5\n\t1\tREC 1\n\t103\tJog wheel\n", 1 },
                           Case { { "--product", "X" }, 1, "CC 7, channel 5\n\t1\tREC 1\n\t103\tJog wheel\n", 1 },
                           Case { { "--product", "XS" }, 0, "No two controls send the same message.\n", 0 },
                           Case { { "--product", "130" }, 0, "No two controls send the same message.\n", 0 } })
    {
        SCOPED_TRACE (c.product.joinIntoString (" "));
        juce::StringArray args { "check", file.getFullPathName() };
        args.addArray (c.product);
        const auto run = runCli (args);
        EXPECT_EQ (run.exitCode, c.exitCode) << run.err;
        EXPECT_EQ (run.out, c.out);

        // The same arguments, product filter included, are reused with show in place of check, so
        // both commands are held to the same groups.
        args.set (0, "show");
        args.add ("--json");
        const auto json = juce::JSON::parse (runCli (args).out);
        // A missing property would also have size 0, so the array check is what tells an empty
        // list from none at all.
        ASSERT_TRUE (json["sharedMessages"].isArray());
        EXPECT_EQ (json["sharedMessages"].size(), c.jsonGroups);
    }

    // 79 is not accepted as a product here and counts as a usage error, not as a map without
    // clashes.
    EXPECT_EQ (runCli ({ "check", file.getFullPathName(), "--product", "79" }).exitCode, 2);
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
    // Index 1 is the second control of the group, so this also fixes the order: REC 1 before REC
    // 2.
    EXPECT_EQ ((int) groups[0]["controls"][1]["id"], 2);
    EXPECT_EQ (groups[0]["controls"][1]["name"].toString(), "REC 2");

    const auto factory = juce::JSON::parse (runCli ({ "show", factoryMap ("mackie").getFullPathName(), "--json" }).out);
    EXPECT_TRUE (factory["sharedMessages"].isArray());
    EXPECT_EQ (factory["sharedMessages"].size(), 0);
}

TEST_F (CliCheckAndChart, RenderWritesTheFormatItsNameAsksForAndNamesOnAChart)
{
    const auto map = factoryMap ("user-defined");

    auto render = [&] (const juce::String& name, const juce::StringArray& extra = {})
    {
        juce::StringArray args { "render", map.getFullPathName(), folder.getChildFile (name).getFullPathName() };
        args.addArray (extra);
        return runCli (args);
    };

    // The format follows the name's ending; anything else is refused and nothing is written.
    struct Case { const char* name; int exitCode; const char* magic; };

    // The expected first bytes tell the format actually written: a PNG or a JPEG signature.
    // Upper-case .JPG must work like lower case, and a null signature marks a name that is
    // refused.
    for (const auto& c : { Case { "chart.png", 0, "\x89PNG" }, Case { "chart.JPG", 0, "\xff\xd8\xff" },
                           Case { "chart.jpeg", 0, "\xff\xd8\xff" }, Case { "chart.gif", 1, nullptr },
                           Case { "chart", 1, nullptr } })
    {
        const auto run = render (c.name);
        EXPECT_EQ (run.exitCode, c.exitCode) << c.name << ": " << run.err;
        const auto out = folder.getChildFile (c.name);

        if (c.magic == nullptr)
        {
            EXPECT_FALSE (out.exists()) << c.name;
            EXPECT_TRUE (run.err.contains (".png, .jpg or .jpeg")) << run.err;
            continue;
        }

        juce::MemoryBlock bytes;
        ASSERT_TRUE (out.loadFileAsData (bytes)) << c.name;
        // The signatures contain no zero byte, so strlen gives their full length: 4 for PNG, 3 for
        // JPEG.
        EXPECT_EQ (std::memcmp (bytes.getData(), c.magic, strlen (c.magic)), 0) << c.name;
        EXPECT_EQ (juce::ImageFileFormat::loadFrom (out).getBounds(), juce::Rectangle<int> (0, 0, 1010, 670)) << c.name;
    }

    // With names: the boxes and commands are gone, and the names are written where the panel had nothing.
    ASSERT_EQ (render ("names.png", { "--names" }).exitCode, 0);
    // The loop above left chart.png in the folder; it is the same map drawn without names.
    const auto plain = juce::ImageFileFormat::loadFrom (folder.getChildFile ("chart.png"));
    const auto named = juce::ImageFileFormat::loadFrom (folder.getChildFile ("names.png"));
    ASSERT_TRUE (plain.isValid() && named.isValid());

    // True at the first differing pixel. Right and bottom edges are exclusive: the first area
    // below covers columns 24 to 74 and rows 249 to 259.
    auto differsIn = [&] (juce::Rectangle<int> area)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (plain.getPixelAt (x, y) != named.getPixelAt (x, y))
                    return true;
        return false;
    };

    EXPECT_TRUE (differsIn ({ 24, 66 + 183, 51, 11 })) << "REC 1's name, under it";
    EXPECT_TRUE (differsIn ({ 343, 637, 94, 23 })) << "Connect left out";
    EXPECT_TRUE (differsIn ({ 45, 605, 200, 22 })) << "the mode box left out";
    // An area expected to be equal guards against the other checks passing merely because the
    // whole picture changed.
    EXPECT_FALSE (differsIn ({ 0, 0, 20, 20 })) << "the panel's corner as it was";
}
