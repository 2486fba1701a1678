#include "e2e/AppSession.h"

#include <juce_data_structures/juce_data_structures.h>
#include <gtest/gtest.h>
#include <csignal>

using omro::test::AppSession;
using omro::test::OtherWindow;
using omro::test::WindowManager;

namespace
{
    constexpr int exitTimeoutMs = 40000;

    juce::PropertiesFile::Options settingsOptions()
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
        return options;
    }
}

TEST (AppShell, MainWindowHasTheTitleAFixedSizeAndNoMaximiseButton)
{
    // JUCE writes the window's Motif hints only when the display knows the atom; without a window
    // manager nobody has created it, so it is made here. Another client stays connected meanwhile, as
    // Xvfb forgets its atoms when its last client leaves.
    OtherWindow other;
    AppSession::run ({ "xprop", "-root", "-f", "_MOTIF_WM_HINTS", "32c", "-set", "_MOTIF_WM_HINTS", "0" });

    AppSession session;
    const auto pid = session.launch();
    ASSERT_GT (pid, 0);

    const auto window = AppSession::waitForMainWindow();
    ASSERT_TRUE (window.isNotEmpty()) << "no window titled " << AppSession::mainWindowTitle;
    EXPECT_EQ (AppSession::getWindowName (window), "ZentrolaPro X/XS Omro V2.31");

    // With the native title bar and no window manager, the window is exactly its content.
    const auto bounds = AppSession::getWindowGeometry (window);
    EXPECT_EQ (bounds.getWidth(), 1010);
    EXPECT_EQ (bounds.getHeight(), 670);

    // Motif hints: flags, functions, decorations, ... Functions: move 4, minimise 8, close 32, and
    // neither resize (2) nor maximise (16).
    auto hints = AppSession::run ({ "xprop", "-id", window, "_MOTIF_WM_HINTS" }).fromFirstOccurrenceOf ("=", false, false);
    auto fields = juce::StringArray::fromTokens (hints, ",", {});
    ASSERT_GE (fields.size(), 3) << hints;
    EXPECT_EQ (fields[1].trim().getHexValue32() & (2 | 4 | 8 | 16 | 32), 4 | 8 | 32) << hints;

    EXPECT_TRUE (session.isRunning (pid));
}

TEST (AppShell, ASecondStartHandsOverAndQuitsLeavingTheFirstInFront)
{
    AppSession session;
    const auto first = session.launch();
    ASSERT_GT (first, 0);
    const auto window = AppSession::waitForMainWindow();
    ASSERT_TRUE (window.isNotEmpty());

    OtherWindow other;
    ASSERT_TRUE (other.getId().isNotEmpty()) << "xmessage did not open a window";

    // Twice: the running instance keeps listening after a hand-over.
    for (int round = 1; round <= 2; ++round)
    {
        SCOPED_TRACE ("start number " + std::to_string (round + 1));
        ASSERT_TRUE (other.takeFocus());

        const auto second = session.launch();
        ASSERT_GT (second, 0);
        EXPECT_EQ (session.waitForExit (second, exitTimeoutMs), std::optional<int> (0));

        EXPECT_TRUE (session.isRunning (first));
        EXPECT_EQ (AppSession::findWindows (AppSession::mainWindowTitle), juce::StringArray (window));
        EXPECT_TRUE (AppSession::waitUntil ([&] { return AppSession::getFocusedWindow() == window; }, 5000))
            << "the running window did not take the focus back";
    }
}

TEST (AppShell, AStartAfterTheRunningInstanceDiedOpensItsOwnWindow)
{
    AppSession session;
    const auto first = session.launch();
    ASSERT_GT (first, 0);
    ASSERT_TRUE (AppSession::waitForMainWindow().isNotEmpty());

    // Killed without a chance to clean up: its lock and pipe files stay behind.
    session.kill (first, SIGKILL);
    ASSERT_TRUE (session.waitForExit (first, exitTimeoutMs).has_value());
    ASSERT_TRUE (AppSession::waitUntil ([] { return AppSession::findWindows (AppSession::mainWindowTitle).isEmpty(); }, 5000));

    const auto second = session.launch();
    ASSERT_GT (second, 0);
    EXPECT_TRUE (AppSession::waitForMainWindow().isNotEmpty());
    EXPECT_TRUE (session.isRunning (second));
}

// Checks that the editor ended normally and, with the model's destruction, wrote the settings file.
void expectQuitWithSettingsWritten (AppSession& session, pid_t pid)
{
    EXPECT_EQ (session.waitForExit (pid, exitTimeoutMs), std::optional<int> (0));

    ASSERT_TRUE (session.getSettingsFile().existsAsFile());
    juce::PropertiesFile settings (session.getSettingsFile(), settingsOptions());
    ASSERT_TRUE (settings.containsKey ("modes"));

    auto modes = juce::parseXML (settings.getValue ("modes"));
    ASSERT_NE (modes, nullptr);
    EXPECT_TRUE (modes->hasTagName ("modes"));
    EXPECT_EQ (modes->getStringAttribute ("current"), "mackie");
    EXPECT_EQ (modes->getNumChildElements(), 4);
}

class EscapeQuits : public ::testing::TestWithParam<const char*> {};

TEST_P (EscapeQuits, AndTheSettingsFileHoldsTheModes)
{
    AppSession session;
    const auto pid = session.launch();
    ASSERT_GT (pid, 0);
    const auto window = AppSession::waitForMainWindow();
    ASSERT_TRUE (window.isNotEmpty());
    ASSERT_FALSE (session.getSettingsFile().exists()) << "the settings file is written at exit only";

    // A key that reaches the window in its first moments, before the editor takes input, is lost (seen
    // on a busy machine); a user then presses it again.
    for (int attempt = 0; attempt < 5 && ! session.waitForExit (pid, attempt == 0 ? 0 : 3000).has_value(); ++attempt)
        AppSession::pressKey (window, GetParam());

    expectQuitWithSettingsWritten (session, pid);
}

INSTANTIATE_TEST_SUITE_P (AnyModifiers, EscapeQuits, ::testing::Values ("Escape", "shift+Escape", "ctrl+alt+Escape"));

TEST (AppShell, ClosingTheWindowEndsLikeEscape)
{
    WindowManager windowManager;

    if (! windowManager.isAvailable())
        GTEST_SKIP() << "openbox is needed to close a window as a user does";

    AppSession session;
    const auto pid = session.launch();
    ASSERT_GT (pid, 0);
    const auto window = AppSession::waitForMainWindow();
    ASSERT_TRUE (window.isNotEmpty());

    // The window manager's close command (Alt+F4) asks the window to close, as its close button does.
    ASSERT_TRUE (AppSession::activate (window)) << "the window manager did not make the editor's window active";
    AppSession::run ({ "xdotool", "key", "alt+F4" });

    expectQuitWithSettingsWritten (session, pid);
}
