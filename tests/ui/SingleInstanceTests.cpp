/*
 * Checks how a later start of the application passes its texts to the instance already running,
 * and how a command line becomes the file that is passed. The hand-over tests run both instances
 * in one process, with a scratch folder as XDG_RUNTIME_DIR. The running one must be started first,
 * and the message loop must be pumped until its callback has filled the list of received texts.
 * The command line test needs neither an instance nor the folder.
 */
#include "ui/CommandLineFile.h"
#include "ui/SingleInstance.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <optional>
#include <sys/stat.h>

using omro::CommandLineFile;
using omro::SingleInstance;
using omro::test::ScratchFolder;

namespace
{
    // The crash test below spells out the lock and pipe files made from this name, with each blank
    // and slash turned into an underscore. A change here has to be made there as well.
    constexpr auto applicationName = "ZentrolaPro X/XS Omro";

    // A private runtime folder as the single-instance rule's home for the length of a test.
    class SingleInstanceTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The XDG base directory specification wants the runtime folder to be open to its
            // owner alone, which is mode 0700.
            chmod (runtime.getFolder().getFullPathName().toRawUTF8(), 0700);

            // Copied into a string because the pointer from getenv may no longer hold the old
            // value once setenv has run.
            if (const auto* previous = std::getenv ("XDG_RUNTIME_DIR"))
                savedRuntime = std::string (previous);

            ::setenv ("XDG_RUNTIME_DIR", runtime.getFolder().getFullPathName().toRawUTF8(), 1);
        }

        void TearDown() override
        {
            // No saved value means the variable was not set at all, which is not the same as set
            // but empty, so it is removed again.
            if (savedRuntime.has_value())
                ::setenv ("XDG_RUNTIME_DIR", savedRuntime->c_str(), 1);
            else
                ::unsetenv ("XDG_RUNTIME_DIR");
        }

        // Makes `running` the running instance, recording what it is handed.
        void startRunning (SingleInstance& running)
        {
            // A false result means that no other instance was found and this one now holds the
            // place. If the assertion fails it leaves just this helper: the callback stays unset,
            // and the next handOver() ends without a message.
            ASSERT_FALSE (running.handOverToRunningInstance ({})) << "nobody was running";
            running.onAnotherInstanceStarted = [this] (const juce::StringArray& texts) { received.push_back (texts); };
        }

        // Hands the texts over from a later start; true when the running instance got exactly one message.
        std::optional<juce::StringArray> handOver (const juce::StringArray& texts)
        {
            // Drops the message of the case before, as exactly one is expected per call.
            received.clear();
            SingleInstance later (applicationName);

            // False here means the later start found nobody to hand over to.
            if (! later.handOverToRunningInstance (texts))
                return std::nullopt;

            // The running instance reads on its own thread and calls back on the message thread.
            const auto end = juce::Time::getMillisecondCounter() + 10000;

            while (received.empty() && juce::Time::getMillisecondCounter() < end)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

            // Empty after the ten seconds means that nothing arrived; two or more mean that the
            // texts came more than once or in pieces.
            if (received.size() != 1)
                return std::nullopt;

            return received.front();
        }

        ScratchFolder runtime { "omro-runtime" };
        std::optional<std::string> savedRuntime;
        // One entry per message, so an empty list that was handed over still counts as one message
        // and differs from none.
        std::vector<juce::StringArray> received;
    };

    // Shows each text as hex, so that a failure reveals blanks, tabs and broken UTF-8. The byte
    // count includes the terminating zero, hence the minus one. The bar follows each text, so {}
    // gives an empty string but { "" } gives " | ".
    juce::String bytesOf (const juce::StringArray& texts)
    {
        juce::String result;

        for (auto& text : texts)
        {
            const auto utf8 = text.toUTF8();
            result << juce::String::toHexString (utf8.getAddress(), (int) utf8.sizeInBytes() - 1) << " | ";
        }

        return result;
    }
}

TEST_F (SingleInstanceTest, HandsTheTextsOverByteForByte)
{
    SingleInstance running (applicationName);
    startRunning (running);

    // One running instance takes all of these in turn. The literal is split before "ck" because c
    // is a hex digit and would otherwise become part of the \xbc escape. The last path is 1 + 200
    // * 17 + 8 = 3409 bytes long.
    const juce::StringArray cases[] = {
        {},
        { "" },
        { "/home/user/map.omro" },
        { "/home/user/two  blanks and a tab\there.omro" },
        { " leading blank", "trailing blank ", "   " },
        { juce::CharPointer_UTF8 ("/home/\xc3\xa9l\xc3\xa8ve/Ma\xc3\x9f St\xc3\xbc" "ck \xe6\x97\xa5\xe6\x9c\xac.omro") },
        { juce::CharPointer_UTF8 ("/tmp/\xf0\x9f\x8e\x9b fader \xf0\x9f\x8e\xb9.omro") },
        { "quotes \" and ' and \\ back", "new\nline", "--midi-log", "-" },
        { "/" + juce::String::repeatedString ("long-folder-name/", 200) + "map.omro" },
    };

    for (const auto& texts : cases)
    {
        const auto got = handOver (texts);
        ASSERT_TRUE (got.has_value()) << "nothing arrived for " << bytesOf (texts);
        EXPECT_EQ (bytesOf (*got), bytesOf (texts));
    }
}

TEST_F (SingleInstanceTest, AStartAfterACrashTakesOverTheLeftoverPipeAndTheNextHandsOverToIt)
{
    // What a killed instance leaves: the lock file (no longer locked) and both halves of its pipe.
    const auto folder = runtime.getFolder();
    // The file's presence alone must not count as a running instance; startRunning() below fails
    // if it does.
    ASSERT_TRUE (folder.getChildFile ("ZentrolaPro_X_XS_Omro.lock").create());
    ASSERT_EQ (mkfifo (folder.getChildFile ("ZentrolaPro_X_XS_Omro.pipe_in").getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_EQ (mkfifo (folder.getChildFile ("ZentrolaPro_X_XS_Omro.pipe_out").getFullPathName().toRawUTF8(), 0600), 0);

    {
        // The inner block ends this instance before the checks that its pipe files are gone.
        SingleInstance next (applicationName);
        startRunning (next);

        const juce::StringArray texts { juce::CharPointer_UTF8 ("/tmp/after the crash \xc3\xbc.omro") };
        const auto got = handOver (texts);
        ASSERT_TRUE (got.has_value());
        EXPECT_EQ (*got, texts);
    }

    // It cleans up after itself as it would after its own pipe.
    EXPECT_FALSE (folder.getChildFile ("ZentrolaPro_X_XS_Omro.pipe_in").exists());
    EXPECT_FALSE (folder.getChildFile ("ZentrolaPro_X_XS_Omro.pipe_out").exists());
}

// Blanks at either end belong to the name and stay, ".." is resolved against the folder given, and
// arguments after the first are ignored. With no argument or an empty one the result is the empty
// juce::File, whose path is "".
TEST (CommandLineFile, TheFirstArgumentThatIsNoOptionResolvedWhereTheStartWasMade)
{
    const juce::File here ("/home/user/maps");

    struct Case { juce::StringArray nonOptionArguments; juce::String expected; };
    const Case cases[] = {
        { {}, "" },
        { { "map.omro" }, "/home/user/maps/map.omro" },
        { { "../other/ map b.omro " }, "/home/user/other/ map b.omro " },
        { { "/abs/x.omro" }, "/abs/x.omro" },
        { { "--odd name.omro" }, "/home/user/maps/--odd name.omro" },
        { { "first.omro", "second.omro" }, "/home/user/maps/first.omro" },
        { { "" }, "" },
    };

    for (const auto& c : cases)
    {
        // A name starting with dashes counts as a file here, because the list is taken to hold no
        // options any more.
        const auto file = CommandLineFile::find (c.nonOptionArguments, here);
        EXPECT_EQ (file.getFullPathName(), c.expected) << c.nonOptionArguments.joinIntoString ("|");

        // What the running editor makes of what a later start hands over.
        EXPECT_EQ (CommandLineFile::fromHandOver (CommandLineFile::toHandOver (file)), file);
    }

    // The receiver cannot know which folder a relative path was meant for, so such a path gives no
    // file.
    EXPECT_EQ (CommandLineFile::fromHandOver ({ "relative.omro" }), juce::File()) << "only full paths are taken";
}
