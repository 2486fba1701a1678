/*
 * Starts the real editor with mapping files on its command line and judges the result from the
 * windows on the screen and from the modes the editor writes at exit. writeMap puts a known number
 * into control 1 of a file; once quitWithEscape has ended the editor, valueOfControl1 looks for
 * that number in the written modes, so the quit has to come before the read. The fixture gives
 * each test its own window manager and session, and a test may start several editors within that
 * one session.
 */
#include "e2e/AppSession.h"
#include "model/MappingTree.h"

#include <juce_data_structures/juce_data_structures.h>
#include <gtest/gtest.h>
#include <csignal>

using namespace omro;
using omro::test::AppSession;
using omro::test::OtherWindow;
using omro::test::WindowManager;

namespace
{
    // Also limits the waits for the focus to return to the running editor, not just those for a
    // process to end.
    constexpr int exitTimeoutMs = 40000;

    // A mapping file of the mode whose control 1 carries the given value, as Save File writes it.
    void writeMap (const juce::File& file, ControlMode mode, int value)
    {
        MappingTree map (mode);
        map.findControl (1).setProperty (ids::value, value, nullptr);
        // The ASSERT macros return from the function they stand in, so this helper has to stay
        // void.
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (map.createXml()->writeTo (file));
    }

    // An absent property converts to 0, so the tests write numbers other than 0: a value that was
    // never loaded cannot pass for a loaded one.
    int valueOfControl1 (const juce::ValueTree& modes, const juce::String& modeKey)
    {
        return MappingTree (modes.getChildWithProperty (ids::mode, modeKey)).findControl (1)[ids::value];
    }

    void quitWithEscape (AppSession& session, pid_t pid, const juce::String& window)
    {
        // xdotool sends the key to whichever window has the focus, so the editor has to be
        // activated first.
        AppSession::activate (window);
        AppSession::run ({ "xdotool", "key", "Escape" });
        EXPECT_EQ (session.waitForExit (pid, exitTimeoutMs), std::optional<int> (0));
    }

    // Under a window manager, as on a desktop: the file manager starts the editor with the file's name.
    class FileOpening : public ::testing::Test
    {
    protected:
        // A skip here keeps the test's body from running at all.
        void SetUp() override
        {
            if (! windowManager.isAvailable())
                GTEST_SKIP() << "openbox is needed to give windows the focus as a desktop does";
        }

        // Declared before the session, so it is set up first and destroyed last: the session is
        // torn down while the window manager still exists.
        WindowManager windowManager;
        AppSession session;
    };
}

TEST_F (FileOpening, TheFileNamedAtStartIsLoadedAndItsModeShown)
{
    // A name with blanks and letters beyond ASCII, given relative to the folder the start is made in.
    const auto name = juce::String (juce::CharPointer_UTF8 ("Live set \xc3\xa4\xc3\xb6 \xe6\x97\xa5.omro"));
    writeMap (session.getFolder().getChildFile ("maps").getChildFile (name), logicMode, 42);

    const auto pid = session.launch ({ name }, session.getFolder().getChildFile ("maps"));
    ASSERT_GT (pid, 0);
    const auto window = AppSession::waitForMainWindow();
    ASSERT_TRUE (window.isNotEmpty());
    // This box is how a failed load shows itself, as AFileThatDoesNotLoadShowsTheLoadMappingBox
    // checks.
    EXPECT_TRUE (AppSession::findWindows ("Load Mapping").isEmpty());

    quitWithEscape (session, pid, window);

    const auto modes = session.getModesWrittenAtExit();
    ASSERT_TRUE (modes.isValid());
    EXPECT_EQ (modes[ids::current].toString(), "logic");
    EXPECT_EQ (valueOfControl1 (modes, "logic"), 42);
}

TEST_F (FileOpening, ASecondStartHandsItsFileToTheRunningEditorWhichComesToTheFront)
{
    // The two files belong to different modes, so one load does not overwrite the other: at the
    // end logic must still hold 42 and pro-tools 17.
    writeMap (session.getFolder().getChildFile ("map.omro"), logicMode, 42);
    const auto otherName = juce::String (juce::CharPointer_UTF8 ("  other \xc3\xbc\xc3\x9f.omro"));
    writeMap (session.getFolder().getChildFile ("elsewhere").getChildFile (otherName), huiMode, 17);

    const auto first = session.launch ({ "map.omro" });
    ASSERT_GT (first, 0);
    const auto window = AppSession::waitForMainWindow();
    ASSERT_TRUE (window.isNotEmpty());

    // Takes the focus away from the editor; otherwise the focus check below would pass without the
    // editor having done anything.
    OtherWindow other;
    ASSERT_TRUE (other.takeFocus());

    // From another folder, so the name only means the right file where the second start was made.
    const auto second = session.launch ({ "--", otherName }, session.getFolder().getChildFile ("elsewhere"));
    ASSERT_GT (second, 0);
    EXPECT_EQ (session.waitForExit (second, exitTimeoutMs), std::optional<int> (0));
    EXPECT_TRUE (session.isRunning (first));
    // Compares the ids, not just the count: the one main window must be the first start's.
    EXPECT_EQ (AppSession::findWindows (AppSession::mainWindowTitle), juce::StringArray (window));
    EXPECT_TRUE (AppSession::waitUntil ([&] { return AppSession::getFocusedWindow() == window; }, exitTimeoutMs))
        << "the running editor did not come to the front";
    EXPECT_TRUE (AppSession::findWindows ("Load Mapping").isEmpty());

    quitWithEscape (session, first, window);

    const auto modes = session.getModesWrittenAtExit();
    ASSERT_TRUE (modes.isValid());
    EXPECT_EQ (modes[ids::current].toString(), "pro-tools");
    EXPECT_EQ (valueOfControl1 (modes, "pro-tools"), 17);
    EXPECT_EQ (valueOfControl1 (modes, "logic"), 42) << "the first start's file";
}

TEST_F (FileOpening, AFileThatDoesNotLoadShowsTheLoadMappingBox)
{
    // The tag is never closed, so the text does not parse as XML.
    ASSERT_TRUE (session.getFolder().getChildFile ("broken.omro").replaceWithText ("<map mode=\"logic\""));

    const auto pid = session.launch ({ "broken.omro" });
    ASSERT_GT (pid, 0);
    ASSERT_TRUE (AppSession::waitForMainWindow().isNotEmpty());
    EXPECT_TRUE (AppSession::waitUntil ([] { return AppSession::findWindows ("Load Mapping").size() == 1; }, 10000));
    EXPECT_TRUE (session.isRunning (pid));
}

TEST_F (FileOpening, AfterACrashTheNextStartTakesOverAndAThirdHandsItsFileToIt)
{
    writeMap (session.getFolder().getChildFile ("third.omro"), userDefinedMode, 99);

    const auto crashed = session.launch();
    ASSERT_GT (crashed, 0);
    ASSERT_TRUE (AppSession::waitForMainWindow().isNotEmpty());

    // Killed without a chance to clean up: its lock and pipe files stay behind.
    session.kill (crashed, SIGKILL);
    // Any end will do here; a killed process is not expected to report the 0 of a normal quit.
    ASSERT_TRUE (session.waitForExit (crashed, exitTimeoutMs).has_value());
    // The dead editor's window must be gone first, or the wait for the next main window could find
    // the old one.
    ASSERT_TRUE (AppSession::waitUntil ([] { return AppSession::findWindows (AppSession::mainWindowTitle).isEmpty(); }, 5000));

    const auto next = session.launch();
    ASSERT_GT (next, 0);
    const auto window = AppSession::waitForMainWindow();
    ASSERT_TRUE (window.isNotEmpty());

    OtherWindow other;
    ASSERT_TRUE (other.takeFocus());

    // Neither earlier start was given a file, so user-defined with 99 at exit shows that this
    // hand-over arrived.
    const auto third = session.launch ({ "third.omro" });
    ASSERT_GT (third, 0);
    EXPECT_EQ (session.waitForExit (third, exitTimeoutMs), std::optional<int> (0));
    EXPECT_TRUE (session.isRunning (next));
    EXPECT_TRUE (AppSession::waitUntil ([&] { return AppSession::getFocusedWindow() == window; }, exitTimeoutMs));

    quitWithEscape (session, next, window);

    const auto modes = session.getModesWrittenAtExit();
    ASSERT_TRUE (modes.isValid());
    EXPECT_EQ (modes[ids::current].toString(), "user-defined");
    EXPECT_EQ (valueOfControl1 (modes, "user-defined"), 99);
}
