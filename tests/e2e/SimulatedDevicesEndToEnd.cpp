#include "e2e/AppSession.h"
#include "firmware/FirmwareFrames.h"
#include "firmware/ProductCatalogue.h"
#include "device/MidiHex.h"

#include <gtest/gtest.h>
#include <csignal>

using omro::test::AppSession;
using omro::test::WindowManager;

// Whole flows of `omro --simulate` in the real window, given keys and clicks as a user gives them: a
// window manager gives each new window the focus, keys go to the focused window and clicks to the
// pointer's place on the screen.
namespace
{
    // Generous: the machine running the tests may be busy with other builds.
    constexpr int windowTimeoutMs = 30000;
    constexpr int exitTimeoutMs = 20000;

    const juce::String simulatedTitle = AppSession::mainWindowTitle + " (simulated devices)";

    juce::String waitForWindow (const juce::String& title)
    {
        juce::StringArray found;
        AppSession::waitUntil ([&] { found = AppSession::findWindows (title); return found.size() == 1; }, windowTimeoutMs);
        return found.size() == 1 ? found[0] : juce::String();
    }

    bool waitForWindowToClose (const juce::String& windowId, int timeoutMs = windowTimeoutMs)
    {
        return AppSession::waitUntil ([&] { return AppSession::getWindowName (windowId).isEmpty()
                                                    || AppSession::run ({ "xwininfo", "-id", windowId }).contains ("IsUnMapped"); },
                                      timeoutMs);
    }

    // Brings a window to the front and waits until it has the focus and the window manager has done
    // placing it, so that a click meant for it lands on it.
    void activate (const juce::String& windowId)
    {
        AppSession::run ({ "xdotool", "windowactivate", "--sync", windowId }, windowTimeoutMs);

        juce::Rectangle<int> lastBounds;
        AppSession::waitUntil ([&]
        {
            const auto bounds = AppSession::getWindowGeometry (windowId);
            const bool settled = bounds == lastBounds
                                  && AppSession::run ({ "xdotool", "getactivewindow" }).trim() == windowId;
            lastBounds = bounds;
            return settled;
        }, windowTimeoutMs);
    }

    // A key as the keyboard gives it, to whichever window has the focus.
    void typeKey (const juce::String& key)
    {
        AppSession::run ({ "xdotool", "key", key });
    }

    // A click at a point of the screen. The pointer comes from a step away, as a hand moves it: a window
    // that has just opened under a pointer that stands still may not know where the pointer is.
    void clickOnScreen (int x, int y)
    {
        AppSession::run ({ "xdotool", "mousemove", juce::String (x - 3), juce::String (y - 3), "sleep", "0.1",
                           "mousemove", juce::String (x), juce::String (y), "sleep", "0.1", "click", "1" });
    }

    // A click at a point of a window's content; the window is brought to the front first.
    void clickAt (const juce::String& windowId, int x, int y)
    {
        activate (windowId);
        const auto bounds = AppSession::getWindowGeometry (windowId);
        clickOnScreen (bounds.getX() + x, bounds.getY() + y);
    }

    // A click at a point measured from a window's bottom-right corner.
    void clickFromBottomRight (const juce::String& windowId, int dx, int dy)
    {
        activate (windowId);
        const auto bounds = AppSession::getWindowGeometry (windowId);
        clickOnScreen (bounds.getRight() - dx, bounds.getBottom() - dy);
    }


    // Picks a file in the file chooser as a user does: by typing its path. JUCE runs the desktop's
    // chooser (zenity, GTK's dialog) where there is one, and its own otherwise.
    void chooseFile (const juce::String& chooser, const juce::File& file)
    {
        activate (chooser);

        if (AppSession::run ({ "xprop", "-id", chooser, "WM_CLASS" }).containsIgnoreCase ("omro"))
        {
            // JUCE's own: the file name box lies above the buttons.
            const auto bounds = AppSession::getWindowGeometry (chooser);
            clickOnScreen (bounds.getCentreX(), bounds.getBottom() - 62);
        }
        else
        {
            typeKey ("ctrl+l");     // GTK's location box
        }

        AppSession::run ({ "xdotool", "type", "--delay", "20", file.getFullPathName() });

        // A first Return may only take the completion the box offers (GTK) or go to the file's folder
        // (JUCE); another one then opens the file.
        for (int attempt = 0; attempt < 3 && ! waitForWindowToClose (chooser, attempt == 0 ? 0 : 5000); ++attempt)
        {
            activate (chooser);
            typeKey ("Return");
        }

        EXPECT_TRUE (waitForWindowToClose (chooser, windowTimeoutMs)) << "the file chooser did not take " << file.getFullPathName();
    }

    // The lines of a MIDI log that start with a direction ("OUT " or "IN "), without it.
    juce::StringArray linesOf (const juce::File& log, const juce::String& direction)
    {
        juce::StringArray result;

        for (auto& line : juce::StringArray::fromLines (log.loadFileAsString()))
            if (line.startsWith (direction))
                result.add (line.substring (direction.length()));

        return result;
    }

    // The main panel's command buttons: centres within its content.
    constexpr int commandRowY = 670 - 33 + 11;
    constexpr int firmwareUpgradeX = 65 + 47;
    constexpr int connectX = 343 + 47;
    constexpr int sendDataX = 343 + 106 + 47;

    // The wizard's step buttons (0..4): centres within its content.
    juce::Point<int> stepButton (int step)  { return { 514 / 2 - 240 + 96 * step + 45, 92 + 10 }; }

    class SimulatedEditor : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()     { windowManager = std::make_unique<WindowManager>(); }
        static void TearDownTestSuite()  { windowManager.reset(); }

        void SetUp() override
        {
            if (! windowManager->isAvailable())
                GTEST_SKIP() << "openbox is needed to give keys and clicks as a user does";

            log = session.getSessionFile ("midi.log");

            // Under a window manager the main window now and then keeps the size it was created with
            // (128 x 128) instead of its content's; such a start is ended and the editor started again.
            for (int attempt = 0; attempt < 3; ++attempt)
            {
                log.deleteFile();
                pid = session.launch ({ "--simulate", "--midi-log", log.getFullPathName() });
                ASSERT_GT (pid, 0);
                window = waitForWindow (simulatedTitle);
                ASSERT_TRUE (window.isNotEmpty()) << "no window titled " << simulatedTitle << "\n" << session.getErrorOutput (pid);

                if (AppSession::waitUntil ([this] { return AppSession::getWindowGeometry (window).getWidth() == 1010; }, 5000))
                    break;

                session.kill (pid, SIGKILL);
                session.waitForExit (pid, exitTimeoutMs);
                AppSession::waitUntil ([] { return AppSession::findWindows (simulatedTitle).isEmpty(); }, windowTimeoutMs);
            }

            ASSERT_EQ (AppSession::getWindowGeometry (window).getWidth(), 1010) << "the main window kept a wrong size";
            activate (window);
        }

        void quitEditor()
        {
            activate (window);
            typeKey ("Escape");
            EXPECT_EQ (session.waitForExit (pid, exitTimeoutMs), std::optional<int> (0));
        }

        static inline std::unique_ptr<WindowManager> windowManager;
        AppSession session;
        juce::File log;
        pid_t pid = -1;
        juce::String window;
    };
}

TEST_F (SimulatedEditor, connectAndSendDataSendToTheSimulatedXWhatOmroCliDumpPrints)
{
    clickAt (window, connectX, commandRowY);
    const auto chooser = waitForWindow ("Select your device");
    ASSERT_TRUE (chooser.isNotEmpty());

    // The simulated ZentrolaPro X comes first and is selected; "Connect" sits left of "Cancel".
    clickFromBottomRight (chooser, 160, 25);
    ASSERT_TRUE (waitForWindowToClose (chooser));

    clickAt (window, sendDataX, commandRowY);
    const auto box = waitForWindow ("Send Mapping");
    ASSERT_TRUE (box.isNotEmpty());

    // Nothing goes out unless the whole transfer can, so a full transfer in the log is the "Done!" case.
    const auto dump = AppSession::run ({ juce::SystemStats::getEnvironmentVariable ("OMRO_CLI", {}), "dump", "--mode", "mackie" });
    const auto expected = juce::StringArray::fromLines (dump.trimEnd());
    ASSERT_EQ (expected.size(), 262) << dump;
    EXPECT_EQ (linesOf (log, "OUT "), expected);
    EXPECT_TRUE (linesOf (log, "IN ").isEmpty());

    activate (box);
    typeKey ("Return");
    EXPECT_TRUE (waitForWindowToClose (box));

    // A second start with options of its own: they do not reach the running editor, and it says so.
    const auto otherLog = session.getSessionFile ("other.log");
    const auto second = session.launch ({ "--midi-log", otherLog.getFullPathName(), "--firmware-server", "http://127.0.0.1:9/" });
    ASSERT_GT (second, 0);
    EXPECT_EQ (session.waitForExit (second, exitTimeoutMs), std::optional<int> (0));
    EXPECT_TRUE (session.getErrorOutput (second).contains ("do not apply to it: --firmware-server --midi-log"))
        << session.getErrorOutput (second);
    EXPECT_FALSE (otherLog.exists());
    EXPECT_EQ (AppSession::getWindowName (window), simulatedTitle);

    quitEditor();
}

TEST_F (SimulatedEditor, theWizardsFiveStepsUpgradeTheSimulatedXWithALocalImage)
{
    const auto image = session.getSessionFile ("zentrola_pro_x_2.40.bin");
    juce::MemoryBlock imageData (1024);
    juce::Random (1024).fillBitsRandomly (imageData.getData(), imageData.getSize());
    ASSERT_TRUE (image.replaceWithData (imageData.getData(), imageData.getSize()));

    clickAt (window, firmwareUpgradeX, commandRowY);
    const auto warning = waitForWindow ("Firmware Upgrader about to start");
    ASSERT_TRUE (warning.isNotEmpty());
    activate (warning);
    typeKey ("Return");

    const auto wizard = waitForWindow ("Firmware Upgrade");
    ASSERT_TRUE (wizard.isNotEmpty());
    activate (wizard);

    auto clickStep = [&] (int step) { const auto p = stepButton (step); clickAt (wizard, p.x, p.y); };
    auto titleBecomes = [&] (const juce::String& title)
    {
        return AppSession::waitUntil ([&] { return AppSession::getWindowName (wizard) == title; }, windowTimeoutMs);
    };

    // Step 1: Connect, the simulated ZentrolaPro X (first in the list).
    // A click given while the new wizard still paints its first frame can be lost: it is given again
    // while no chooser has come up.
    juce::String chooser;

    for (int attempt = 0; attempt < 3 && chooser.isEmpty(); ++attempt)
    {
        clickStep (0);
        chooser = waitForWindow ("Choose Your Vexlar Device");
    }

    ASSERT_TRUE (chooser.isNotEmpty());
    clickFromBottomRight (chooser, 160, 25);
    ASSERT_TRUE (titleBecomes ("Firmware Upgrade: ZentrolaPro X"));

    // A local image instead of a release from the server.
    activate (wizard);
    typeKey ("m");
    ASSERT_TRUE (titleBecomes ("Firmware Upgrade [M]"));

    // Step 2: Erase asks the surface to enter its upgrade mode (twice, as the surface may miss the first).
    clickStep (1);
    ASSERT_TRUE (AppSession::waitUntil ([&] { return linesOf (log, "OUT ").size() >= 2; }, windowTimeoutMs));

    // Step 3: Activate, on the upgrade ports that have taken the surface's place at the top of the list.
    clickStep (2);
    chooser = waitForWindow ("Choose Your Vexlar Device");
    ASSERT_TRUE (chooser.isNotEmpty());
    clickFromBottomRight (chooser, 160, 25);
    ASSERT_TRUE (waitForWindowToClose (chooser));

    // Step 4: Load File, through the file chooser: the image's path typed into it.
    clickStep (3);
    const auto fileChooser = waitForWindow ("Choose The Firmware File");
    ASSERT_TRUE (fileChooser.isNotEmpty()) << "Activate did not enable Load File"
        << (AppSession::findWindows ("Step 3").isEmpty() ? "" : ": the chosen port was not the upgrade port")
        << (AppSession::findWindows ("Midi Device").isEmpty() ? "" : ": the upgrade ports did not open");
    chooseFile (fileChooser, image);
    EXPECT_TRUE (AppSession::findWindows ("Load File").isEmpty()) << "the image was refused";

    // Step 5: Upgrade.
    clickStep (4);
    const auto success = waitForWindow ("Firmware Upgrade Success");
    ASSERT_TRUE (success.isNotEmpty()) << (AppSession::findWindows ("Firmware Upgrade Error").isEmpty() ? "no result box" : "the upgrade failed");
    activate (success);
    typeKey ("Return");
    ASSERT_TRUE (waitForWindowToClose (success));

    // The log: the enter-upgrade request (sent twice), every frame byte by byte, and the acknowledgements.
    juce::StringArray expectedOut;
    const auto request = omro::toHexBytes (vexlar::buildUpgradeRequest (vexlar::zentrolaProXCode, 9));
    expectedOut.add (request);
    expectedOut.add (request);

    auto addFrame = [&expectedOut] (const vexlar::Frame& frame)
    {
        for (auto byte : frame)
            expectedOut.add (omro::toHexBytes (vexlar::encodeWireByte (byte)));
    };

    addFrame (vexlar::makeConnectFrame());
    addFrame (vexlar::makeEraseFrame (vexlar::eraseParameter (vexlar::zentrolaProXCode)));
    for (int block = 0; block < 2; ++block)
        addFrame (vexlar::makeBlockFrame ((juce::uint8) block, static_cast<const juce::uint8*> (imageData.getData()) + block * 512));
    addFrame (vexlar::makeResetFrame());

    EXPECT_TRUE (AppSession::waitUntil ([&] { return linesOf (log, "OUT ").size() >= expectedOut.size(); }, windowTimeoutMs));
    EXPECT_EQ (linesOf (log, "OUT "), expectedOut);
    EXPECT_EQ (linesOf (log, "IN "), juce::StringArray ({ "9F 7F 01", "9F 00 01", "9F 01 01", "9F 01 01", "9F 02 01" }));

    // The wizard is ready for another run; Escape closes it and leaves the editor.
    activate (wizard);
    typeKey ("Escape");
    ASSERT_TRUE (waitForWindowToClose (wizard));

    quitEditor();
}

TEST (EditorCommandLine, aLineTheEditorCannotCarryOutEndsItWithTheReasonAndNoWindow)
{
    AppSession session;
    const auto missingFolder = session.getSessionFile ("no-such-folder");

    struct Case { juce::StringArray arguments; int exitStatus; juce::String message; };
    const Case cases[] {
        { { "--firmware-server", "ftp://mirror.example.org/" }, 2,
          "omro: --firmware-server must be an http:// or https:// address, not 'ftp://mirror.example.org/'" },
        { { "--simulate", "--midi-log" }, 2, "omro: --midi-log needs a value" },
        { { "--simulate", "--midi-log", missingFolder.getChildFile ("midi.log").getFullPathName() }, 1,
          "omro: " + missingFolder.getChildFile ("midi.log").getFullPathName() + ": could not open log file" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" ").toStdString());
        const auto pid = session.launch (c.arguments);
        ASSERT_GT (pid, 0);
        EXPECT_EQ (session.waitForExit (pid, exitTimeoutMs), std::optional<int> (c.exitStatus));
        EXPECT_TRUE (session.getErrorOutput (pid).contains (c.message)) << session.getErrorOutput (pid);
    }

    EXPECT_TRUE (AppSession::findWindows (simulatedTitle).isEmpty());
    EXPECT_TRUE (AppSession::findWindows (AppSession::mainWindowTitle).isEmpty());
}
