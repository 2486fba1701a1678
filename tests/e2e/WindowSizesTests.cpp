#include "e2e/AppSession.h"

#include <gtest/gtest.h>

using omro::test::AppSession;
using omro::test::WindowManager;

// Under a window manager, each dialog of `omro --simulate` opened again and again: every time it comes up
// at its content's size and wholly on the screen, never small in a corner with its content cut.
namespace
{
    // Generous: the machine running the tests may be busy with other builds.
    constexpr int windowTimeoutMs = 30000;
    constexpr int openings = 30;

    const juce::String simulatedTitle = AppSession::mainWindowTitle + " (simulated devices)";
    const juce::String wizardTitle = "Firmware Upgrade";
    const juce::String wizardChooserTitle = "Choose Your Vexlar Device";

    // The main panel's command buttons and the wizard's step buttons: centres within their windows.
    constexpr int commandRowY = 670 - 33 + 11;
    constexpr int firmwareUpgradeX = 65 + 47;
    constexpr int connectX = 343 + 47;
    juce::Point<int> stepButton (int step)  { return { 514 / 2 - 240 + 96 * step + 45, 92 + 10 }; }

    juce::String waitForWindow (const juce::String& title, int timeoutMs = windowTimeoutMs)
    {
        juce::StringArray found;
        AppSession::waitUntil ([&] { found = AppSession::findWindows (title); return found.size() == 1; }, timeoutMs);
        return found.size() == 1 ? found[0] : juce::String();
    }

    juce::Rectangle<int> screenArea()
    {
        const auto size = juce::StringArray::fromTokens (AppSession::run ({ "xdotool", "getdisplaygeometry" }).trim(), " ", {});
        return { 0, 0, size[0].getIntValue(), size[1].getIntValue() };
    }

    // A click at a point of a window's content. The pointer comes from a step away, as a hand moves it.
    void clickIn (const juce::String& windowId, juce::Point<int> p)
    {
        AppSession::run ({ "xdotool", "mousemove", "--window", windowId, juce::String (p.x - 3), juce::String (p.y - 3),
                           "sleep", "0.05", "mousemove", "--window", windowId, juce::String (p.x), juce::String (p.y),
                           "click", "1" });
    }

    // Clicks until a window of the title comes up (a click given while a window has just opened, or
    // while the editor is still busy with an earlier step, can be lost).
    juce::String clickUntilOpen (const juce::String& windowId, juce::Point<int> p, const juce::String& title)
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            clickIn (windowId, p);

            if (auto found = waitForWindow (title, attempt < 2 ? 10000 : windowTimeoutMs); found.isNotEmpty())
                return found;
        }

        return {};
    }

    // The window settles at its content's size, wholly on the screen; a window kept at a size it had on
    // the way there stays wrong and fails after the wait.
    void expectAtItsSize (const juce::String& windowId, juce::Point<int> size, const juce::String& what, int opening)
    {
        const auto screen = screenArea();
        juce::Rectangle<int> bounds;

        const auto right = AppSession::waitUntil ([&]
        {
            bounds = AppSession::getWindowGeometry (windowId);
            return bounds.getWidth() == size.x && bounds.getHeight() == size.y && screen.contains (bounds);
        }, 10000);

        EXPECT_TRUE (right) << what << ", opening " << opening << ": " << bounds.toString()
                            << " (expected " << size.x << " x " << size.y << " within " << screen.toString() << ")";
    }

    // The window manager's close, as the title bar's close button gives it.
    void closeWindow (const juce::String& windowId, const juce::String& what)
    {
        AppSession::run ({ "wmctrl", "-i", "-c", windowId });
        ASSERT_TRUE (AppSession::waitUntil ([&] { return AppSession::getWindowName (windowId).isEmpty()
                                                         || AppSession::run ({ "xwininfo", "-id", windowId }).contains ("IsUnMapped"); },
                                            windowTimeoutMs)) << what << " did not close";
    }

    class DialogSizes : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()     { windowManager = std::make_unique<WindowManager>(); }
        static void TearDownTestSuite()  { windowManager.reset(); }

        void SetUp() override
        {
            if (! windowManager->isAvailable())
                GTEST_SKIP() << "openbox is needed: the fault shows only under a window manager";

            pid = session.launch ({ "--simulate" });
            ASSERT_GT (pid, 0);
            window = waitForWindow (simulatedTitle);
            ASSERT_TRUE (window.isNotEmpty()) << session.getErrorOutput (pid);
            expectAtItsSize (window, { 1010, 670 }, "the main window", 1);
            AppSession::waitUntil ([&] { return AppSession::run ({ "import", "-window", window, "-format", "%k", "info:" }).trim().getIntValue() > 16; },
                                   windowTimeoutMs);
        }

        void TearDown() override
        {
            if (pid > 0 && session.isRunning (pid))
            {
                AppSession::pressKey (window, "Escape");
                EXPECT_EQ (session.waitForExit (pid, windowTimeoutMs), std::optional<int> (0));
            }
        }

        // The wizard, after the start warning's OK.
        juce::String openWizard()
        {
            const auto warning = clickUntilOpen (window, { firmwareUpgradeX, commandRowY }, "Firmware Upgrader about to start");

            if (warning.isEmpty())
                return {};

            AppSession::pressKey (warning, "Return");
            return waitForWindow (wizardTitle);
        }

        static inline std::unique_ptr<WindowManager> windowManager;
        AppSession session;
        pid_t pid = -1;
        juce::String window;
    };
}

TEST_F (DialogSizes, theEditorsDeviceChooserComesUpAtItsSizeEveryTime)
{
    for (int opening = 1; opening <= openings; ++opening)
    {
        const auto chooser = clickUntilOpen (window, { connectX, commandRowY }, "Select your device");
        ASSERT_TRUE (chooser.isNotEmpty()) << "opening " << opening;
        expectAtItsSize (chooser, { 300, 200 }, "Select your device", opening);
        closeWindow (chooser, "Select your device");
    }
}

TEST_F (DialogSizes, theWizardAndItsChoosersComeUpAtTheirSizeEveryTime)
{
    for (int opening = 1; opening <= openings; ++opening)
    {
        const auto wizard = openWizard();
        ASSERT_TRUE (wizard.isNotEmpty()) << "opening " << opening;
        expectAtItsSize (wizard, { 514, 464 }, "the wizard", opening);

        if (opening < openings)
            closeWindow (wizard, "the wizard");
    }

    const auto wizard = AppSession::findWindows (wizardTitle)[0];

    // Connect's chooser, left each time without a choice.
    for (int opening = 1; opening <= openings; ++opening)
    {
        const auto chooser = clickUntilOpen (wizard, stepButton (0), wizardChooserTitle);
        ASSERT_TRUE (chooser.isNotEmpty()) << "Connect, opening " << opening;
        expectAtItsSize (chooser, { 300, 200 }, "Connect's chooser", opening);
        closeWindow (chooser, "Connect's chooser");
    }

    // Connect to the simulated ZentrolaPro X (first in the list, "OK" left of "Cancel"), then Erase: the
    // device goes into its upgrade mode and Activate opens.
    const auto chooser = clickUntilOpen (wizard, stepButton (0), wizardChooserTitle);
    ASSERT_TRUE (chooser.isNotEmpty());
    const auto chooserBounds = AppSession::getWindowGeometry (chooser);
    clickIn (chooser, { chooserBounds.getWidth() - 160, chooserBounds.getHeight() - 25 });
    ASSERT_TRUE (AppSession::waitUntil ([] { return AppSession::findWindows (wizardChooserTitle).isEmpty(); }, windowTimeoutMs));
    ASSERT_TRUE (AppSession::waitUntil ([&] { return AppSession::getWindowName (wizard) == "Firmware Upgrade: ZentrolaPro X"; }, windowTimeoutMs))
        << AppSession::getWindowName (wizard);
    clickIn (wizard, stepButton (1));

    // Activate's chooser, left each time without a choice.
    for (int opening = 1; opening <= openings; ++opening)
    {
        const auto activateChooser = clickUntilOpen (wizard, stepButton (2), wizardChooserTitle);
        ASSERT_TRUE (activateChooser.isNotEmpty()) << "Activate, opening " << opening;
        expectAtItsSize (activateChooser, { 300, 200 }, "Activate's chooser", opening);
        closeWindow (activateChooser, "Activate's chooser");
    }

    // The device is in its upgrade mode: the wizard asks before it closes, and OK closes it.
    AppSession::run ({ "wmctrl", "-i", "-c", wizard });
    const auto question = waitForWindow ("Firmware Upgrade");
    ASSERT_TRUE (question.isNotEmpty()) << "closing the wizard after Erase did not ask";
    AppSession::pressKey (question, "Return");
    ASSERT_TRUE (AppSession::waitUntil ([&] { return AppSession::getWindowName (wizard).isEmpty()
                                                     || AppSession::run ({ "xwininfo", "-id", wizard }).contains ("IsUnMapped"); },
                                        windowTimeoutMs)) << "the wizard did not close";
}
