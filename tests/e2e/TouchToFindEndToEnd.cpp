#include "e2e/AppSession.h"
#include "ui/options/SimulatedSurfaceWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>
#include <csignal>

using omro::test::AppSession;
using omro::test::WindowManager;

// Touch to find, end to end: `omro --simulate`, connected to the simulated X, whose window's REC 3 is
// clicked as a user clicks it; the editor's own window then shows REC 3 selected.
namespace
{
    constexpr int windowTimeoutMs = 30000;
    constexpr int exitTimeoutMs = 20000;

    const juce::String simulatedTitle = AppSession::mainWindowTitle + " (simulated devices)";

    juce::String waitForWindow (const juce::String& title)
    {
        juce::StringArray found;
        AppSession::waitUntil ([&] { found = AppSession::findWindows (title); return found.size() == 1; }, windowTimeoutMs);
        return found.size() == 1 ? found[0] : juce::String();
    }

    void activate (const juce::String& windowId)
    {
        AppSession::activate (windowId, windowTimeoutMs);
    }

    // A click at a point of a window's content, the pointer coming from a step away as a hand moves it.
    void clickAt (const juce::String& windowId, juce::Point<int> point)
    {
        activate (windowId);
        const auto bounds = AppSession::getWindowGeometry (windowId);
        const auto x = bounds.getX() + point.x, y = bounds.getY() + point.y;
        AppSession::run ({ "xdotool", "mousemove", juce::String (x - 3), juce::String (y - 3), "sleep", "0.1",
                           "mousemove", juce::String (x), juce::String (y), "sleep", "0.1", "click", "1" });
    }

    juce::Image screenshot (const juce::String& windowId)
    {
        juce::TemporaryFile file (".png");
        AppSession::run ({ "import", "-window", windowId, file.getFile().getFullPathName() });
        return juce::ImageFileFormat::loadFrom (file.getFile());
    }

    bool looksSelected (juce::Colour c)   { return c.getBlue() > c.getRed() + 30; }
}

TEST (TouchToFind, touchingTheSimulatedXsRec3SelectsRec3InTheEditor)
{
    WindowManager windowManager;

    if (! windowManager.isAvailable())
        GTEST_SKIP() << "openbox is needed to give clicks as a user does";

    AppSession session;
    const auto log = session.getSessionFile ("midi.log");
    pid_t pid = -1;
    juce::String window;

    // Under a window manager the main window now and then keeps the size it was created with; such a
    // start is ended and the editor started again.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        pid = session.launch ({ "--simulate", "--midi-log", log.getFullPathName() });
        ASSERT_GT (pid, 0);
        window = waitForWindow (simulatedTitle);
        ASSERT_TRUE (window.isNotEmpty()) << session.getErrorOutput (pid);

        if (AppSession::waitUntil ([&] { return AppSession::getWindowGeometry (window).getWidth() == 1010; }, 5000))
            break;

        session.kill (pid, SIGKILL);
        session.waitForExit (pid, exitTimeoutMs);
        AppSession::waitUntil ([] { return AppSession::findWindows (simulatedTitle).isEmpty(); }, windowTimeoutMs);
    }

    ASSERT_EQ (AppSession::getWindowGeometry (window).getWidth(), 1010);

    // REC 3 of the mixer section, at its left edge clear of the caption.
    const juce::Point<int> rec3 (24 + 2 * 64 + 4, 66 + 160 + 12);
    ASSERT_FALSE (looksSelected (screenshot (window).getPixelAt (rec3.x, rec3.y)));

    // Connect: the simulated X comes first in the chooser and is selected; "Connect" sits left of "Cancel".
    clickAt (window, { 343 + 47, 670 - 33 + 11 });
    const auto chooser = waitForWindow ("Select your device");
    ASSERT_TRUE (chooser.isNotEmpty());
    const auto chooserBounds = AppSession::getWindowGeometry (chooser);
    clickAt (chooser, { chooserBounds.getWidth() - 160, chooserBounds.getHeight() - 25 });

    const auto surfaceWindow = waitForWindow ("Simulated Zentrola Pro X");
    ASSERT_TRUE (surfaceWindow.isNotEmpty()) << "no window of the simulated surface";

    const auto index = omro::SimulatedSurfaceComponent::controlsShown (false).indexOf (3);
    ASSERT_GE (index, 0);
    // The grid takes as many columns as the screen has room for (at its own size on this screen).
    const auto columns = omro::SimulatedSurfaceComponent::columnsForWidth (AppSession::getWindowGeometry (surfaceWindow).getWidth());
    // The touch comes in from the surface, and nothing goes out to it. A window that has only just come
    // up may miss a first click, as it may for a user, who then clicks again.
    auto touched = [&] { return log.loadFileAsString().contains ("IN 90 02 7F"); };

    for (int attempt = 0; attempt < 3 && ! touched(); ++attempt)
    {
        clickAt (surfaceWindow, omro::SimulatedSurfaceComponent::cellBounds (index, columns).getCentre());
        AppSession::waitUntil (touched, attempt < 2 ? 5000 : windowTimeoutMs);
    }

    EXPECT_TRUE (touched()) << log.loadFileAsString() << "\nthe surface's window: "
                            << AppSession::getWindowGeometry (surfaceWindow).toString();
    const auto logged = log.loadFileAsString();
    EXPECT_TRUE (logged.contains ("IN 90 02 7F")) << logged;
    EXPECT_FALSE (logged.contains ("OUT ")) << logged;

    // The editor's window, in front of the surface's, shows REC 3 selected.
    activate (window);
    EXPECT_TRUE (AppSession::waitUntil ([&] { return looksSelected (screenshot (window).getPixelAt (rec3.x, rec3.y)); },
                                        windowTimeoutMs))
        << "REC 3 was not selected: " << screenshot (window).getPixelAt (rec3.x, rec3.y).toDisplayString (false);

    activate (window);
    AppSession::run ({ "xdotool", "key", "Escape" });
    EXPECT_EQ (session.waitForExit (pid, exitTimeoutMs), std::optional<int> (0));
}
