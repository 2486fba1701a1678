/*
 * Starts the editor under a window manager and checks, through xprop and wmctrl, the names and
 * class its windows publish to the desktop. The test goes from the main window to a message box
 * and then to the wizard, each found by title first and then checked by window id. The order
 * matters, since each window is opened by input given to the one before.
 */
#include "e2e/AppSession.h"

#include <gtest/gtest.h>

using omro::test::AppSession;
using omro::test::WindowManager;

// Task bars and window lists read a window's UTF-8 name (_NET_WM_NAME) and match a started program to
// its desktop entry by the window's class.
namespace
{
    constexpr int timeoutMs = 30000;

    juce::String netWmName (const juce::String& windowId)
    {
        return AppSession::run ({ "xprop", "-id", windowId, "_NET_WM_NAME" }).trim();
    }

    bool namedAs (const juce::String& windowId, const juce::String& title)
    {
        // Compares xprop's whole line, so the property's type counts too: the wizard must give
        // _NET_WM_NAME(UTF8_STRING) = "Firmware Upgrade". Polling allows for a title that is set
        // late.
        return AppSession::waitUntil ([&] { return netWmName (windowId) == "_NET_WM_NAME(UTF8_STRING) = \"" + title + "\""; }, timeoutMs);
    }

    juce::String waitForWindow (const juce::String& title)
    {
        juce::StringArray found;
        // Exactly one match ends the wait; with none, or with two still there at the timeout, the
        // result is an empty string.
        AppSession::waitUntil ([&] { found = AppSession::findWindows (title); return found.size() == 1; }, timeoutMs);
        return found.size() == 1 ? found[0] : juce::String();
    }
}

TEST (WindowNames, everyWindowOfTheEditorIsListedByItsTitle)
{
    // Declared before the session, so it is destroyed after it.
    WindowManager windowManager;
    ASSERT_TRUE (windowManager.isAvailable()) << "openbox is needed for the window manager's list";

    AppSession session;
    const auto pid = session.launch();
    ASSERT_GT (pid, 0);
    const auto window = AppSession::waitForMainWindow();
    ASSERT_TRUE (window.isNotEmpty());

    EXPECT_TRUE (namedAs (window, AppSession::mainWindowTitle)) << netWmName (window);
    // wmctrl puts the title last on each line, so the space and the newline pin both its ends.
    EXPECT_TRUE (AppSession::waitUntil ([] { return AppSession::run ({ "wmctrl", "-l" }).contains (" " + AppSession::mainWindowTitle + "\n"); }, timeoutMs))
        << AppSession::run ({ "wmctrl", "-l" });

    // The desktop entry names the main window's class.
    const auto entry = juce::File (OMRO_TEST_SOURCE_DIR).getSiblingFile ("packaging").getChildFile ("omro.desktop");
    juce::String startupClass;

    for (auto& line : juce::StringArray::fromLines (entry.loadFileAsString()))
        if (line.startsWith ("StartupWMClass="))
            startupClass = line.fromFirstOccurrenceOf ("=", false, false);

    ASSERT_TRUE (startupClass.isNotEmpty()) << "the desktop entry has no StartupWMClass";
    const auto windowClass = AppSession::run ({ "xprop", "-id", window, "WM_CLASS" });
    // WM_CLASS holds the instance name and then the class; the leading comma makes the match fall
    // on the second.
    EXPECT_TRUE (windowClass.trim().endsWith (", \"" + startupClass + "\"")) << windowClass;

    // A message box of the framework's, the wizard, and the wizard's title as T changes it.
    AppSession::run ({ "xdotool", "mousemove", "--window", window, "112", "648", "click", "1" });
    const auto warning = waitForWindow ("Firmware Upgrader about to start");
    ASSERT_TRUE (warning.isNotEmpty());
    EXPECT_TRUE (namedAs (warning, "Firmware Upgrader about to start")) << netWmName (warning);
    AppSession::pressKey (warning, "Return");

    const auto wizard = waitForWindow ("Firmware Upgrade");
    ASSERT_TRUE (wizard.isNotEmpty());
    EXPECT_TRUE (namedAs (wizard, "Firmware Upgrade")) << netWmName (wizard);
    AppSession::activate (wizard);
    // The key goes to whichever window has the focus, hence the activation just before.
    AppSession::run ({ "xdotool", "key", "t" });
    EXPECT_TRUE (namedAs (wizard, "Firmware Upgrade.")) << netWmName (wizard);

    AppSession::run ({ "wmctrl", "-i", "-c", wizard });
    // The wizard is looked for under its changed title, with the full stop.
    ASSERT_TRUE (AppSession::waitUntil ([] { return AppSession::findWindows ("Firmware Upgrade.").isEmpty(); }, timeoutMs));
    AppSession::pressKey (window, "Escape");
    EXPECT_EQ (session.waitForExit (pid, timeoutMs), std::optional<int> (0));
}
