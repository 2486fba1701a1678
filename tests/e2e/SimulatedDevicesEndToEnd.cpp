#include "e2e/AppSession.h"
#include "e2e/XvfbServer.h"
#include "firmware/FirmwareFrames.h"
#include "firmware/MidiInputHandler.h"
#include "firmware/ProductCatalogue.h"
#include "device/MidiHex.h"
#include "model/MappingTree.h"
#include "support/LoopbackHttpServer.h"

#include <gtest/gtest.h>
#include <csignal>

using omro::test::AppSession;
using omro::test::XvfbServer;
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

    juce::String waitForWindow (const juce::String& title, int timeoutMs = windowTimeoutMs)
    {
        return AppSession::waitForWindow (title, timeoutMs);
    }

    bool waitForWindowToClose (const juce::String& windowId, int timeoutMs = windowTimeoutMs)
    {
        return AppSession::waitForWindowToClose (windowId, timeoutMs);
    }

    void activate (const juce::String& windowId)                  { AppSession::activate (windowId, windowTimeoutMs); }
    void typeKey (const juce::String& key)                        { AppSession::typeKey (key); }
    void clickOnScreen (int x, int y)                             { AppSession::clickOnScreen (x, y); }
    void clickAt (const juce::String& windowId, int x, int y)     { AppSession::clickAt (windowId, x, y, windowTimeoutMs); }
    void clickFromBottomRight (const juce::String& windowId, int dx, int dy)
    {
        AppSession::clickFromBottomRight (windowId, dx, dy, windowTimeoutMs);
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

    // The windows the window manager manages, bottom to top, by their ids as xdotool gives them: from a
    // listing of _NET_CLIENT_LIST_STACKING, and as they stand now.
    juce::StringArray stackingOrderIn (const juce::String& property)
    {
        juce::StringArray ids;
        const auto listed = property.fromFirstOccurrenceOf ("#", false, false);

        for (auto& id : juce::StringArray::fromTokens (listed, ", \n", {}))
            if (id.startsWith ("0x"))
                ids.add (juce::String (id.substring (2).getHexValue64()));

        return ids;
    }

    juce::StringArray stackingOrder()
    {
        return stackingOrderIn (AppSession::run ({ "xprop", "-root", "_NET_CLIENT_LIST_STACKING" }));
    }

    bool isAbove (const juce::String& upper, const juce::String& lower)
    {
        const auto order = stackingOrder();
        return order.contains (upper) && order.contains (lower) && order.indexOf (upper) > order.indexOf (lower);
    }

    juce::String windowProperty (const juce::String& windowId, const juce::String& property)
    {
        return AppSession::run ({ "xprop", "-id", windowId, property });
    }

    bool hasFocus (const juce::String& windowId)
    {
        return AppSession::run ({ "xdotool", "getactivewindow" }).trim() == windowId;
    }

    // What an upgrade of the simulated X with this image writes to the MIDI log: the enter-upgrade request
    // (sent twice), every frame byte by byte, and the acknowledgements.
    std::pair<juce::StringArray, juce::StringArray> expectedUpgradeLog (const juce::MemoryBlock& imageData)
    {
        juce::StringArray expectedOut;
        const auto request = omro::toHexBytes (vexlar::buildUpgradeRequest (vexlar::zentrolaProXCode, 9));
        expectedOut.add (request);
        expectedOut.add (request);

        auto addFrame = [&expectedOut] (const vexlar::Frame& frame)
        {
            for (auto byte : frame)
                expectedOut.add (omro::toHexBytes (vexlar::encodeWireByte (byte)));
        };

        const int blocks = (int) (imageData.getSize() + 511) / 512;
        addFrame (vexlar::makeConnectFrame());
        addFrame (vexlar::makeEraseFrame (vexlar::eraseParameter (vexlar::zentrolaProXCode)));
        for (int block = 0; block < blocks; ++block)
            addFrame (vexlar::makeBlockFrame ((juce::uint8) block, static_cast<const juce::uint8*> (imageData.getData()) + block * 512));
        addFrame (vexlar::makeResetFrame());

        juce::StringArray expectedIn { "9F 7F 01", "9F 00 01" };
        for (int block = 0; block < blocks; ++block)
            expectedIn.add ("9F 01 01");
        expectedIn.add ("9F 02 01");

        return { expectedOut, expectedIn };
    }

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
                juce::StringArray arguments { "--simulate", "--midi-log", log.getFullPathName() };
                arguments.addArray (extraArguments());
                pid = session.launch (arguments);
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

        virtual juce::StringArray extraArguments() { return {}; }

        // Connect: the simulated ZentrolaPro X comes first in the chooser and is selected; "Connect" sits
        // left of "Cancel".
        void connectToTheSimulatedX()
        {
            clickAt (window, connectX, commandRowY);
            const auto chooser = waitForWindow ("Select your device");
            ASSERT_TRUE (chooser.isNotEmpty());
            clickFromBottomRight (chooser, 160, 25);
            ASSERT_TRUE (waitForWindowToClose (chooser));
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
    ASSERT_NO_FATAL_FAILURE (connectToTheSimulatedX());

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
    const auto expected = expectedUpgradeLog (imageData);
    const auto& expectedOut = expected.first;
    const auto& expectedIn = expected.second;

    EXPECT_TRUE (AppSession::waitUntil ([&] { return linesOf (log, "OUT ").size() >= expectedOut.size(); }, windowTimeoutMs));
    EXPECT_EQ (linesOf (log, "OUT "), expectedOut);
    EXPECT_EQ (linesOf (log, "IN "), expectedIn);
    EXPECT_EQ (expectedIn, juce::StringArray ({ "9F 7F 01", "9F 00 01", "9F 01 01", "9F 01 01", "9F 02 01" }));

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

//==============================================================================
namespace
{
    // Opens the wizard from the editor's button, past the start warning; its window id, or empty.
    juce::String openWizard (const juce::String& editorWindow)
    {
        clickAt (editorWindow, firmwareUpgradeX, commandRowY);
        const auto warning = waitForWindow ("Firmware Upgrader about to start");

        if (warning.isEmpty())
            return {};

        activate (warning);
        typeKey ("Return");

        const auto wizard = waitForWindow ("Firmware Upgrade");

        if (wizard.isNotEmpty())
            activate (wizard);

        return wizard;
    }
}

TEST_F (SimulatedEditor, aClickOnTheWizardLeavesItsChooserInFrontAndTheWindowsAskForNoMaximizing)
{
    const auto wizard = openWizard (window);
    ASSERT_TRUE (wizard.isNotEmpty());

    juce::String chooser;

    for (int attempt = 0; attempt < 3 && chooser.isEmpty(); ++attempt)
    {
        const auto p = stepButton (0);
        clickAt (wizard, p.x, p.y);
        chooser = waitForWindow ("Choose Your Vexlar Device");
    }

    ASSERT_TRUE (chooser.isNotEmpty());
    ASSERT_TRUE (AppSession::waitUntil ([&] { return isAbove (chooser, wizard); }, windowTimeoutMs));

    // The window manager knows whose box it is.
    EXPECT_TRUE (windowProperty (chooser, "WM_TRANSIENT_FOR").contains ("0x" + juce::String::toHexString (wizard.getLargeIntValue())))
        << windowProperty (chooser, "WM_TRANSIENT_FOR");
    EXPECT_TRUE (windowProperty (wizard, "WM_TRANSIENT_FOR").contains ("0x" + juce::String::toHexString (window.getLargeIntValue())))
        << windowProperty (wizard, "WM_TRANSIENT_FOR");

    // A click on the wizard beside the chooser, as a hand gives it: the chooser stays in front, and
    // again after a second click on the editor's window below both.
    const auto bounds = AppSession::getWindowGeometry (wizard);
    clickOnScreen (bounds.getX() + 30, bounds.getBottom() - 30);
    juce::Thread::sleep (1000);
    EXPECT_TRUE (isAbove (chooser, wizard)) << stackingOrder().joinIntoString (" ");

    const auto editorBounds = AppSession::getWindowGeometry (window);
    clickOnScreen (editorBounds.getRight() - 20, editorBounds.getY() + 200);
    juce::Thread::sleep (1000);
    EXPECT_TRUE (isAbove (chooser, wizard)) << stackingOrder().joinIntoString (" ");
    EXPECT_TRUE (isAbove (wizard, window)) << stackingOrder().joinIntoString (" ");

    // The small dialogs ask for no minimize or maximize button, the editor's window for no maximize
    // button; all keep their size, so the window manager offers no maximizing.
    auto motifDecorations = [] (const juce::String& id)
    {
        // flags, functions, decorations, ...: 0x20 is the minimize button, 0x40 the maximize button.
        const auto values = juce::StringArray::fromTokens (windowProperty (id, "_MOTIF_WM_HINTS").fromFirstOccurrenceOf ("=", false, false), ",", {});
        return values.size() > 2 ? (int) values[2].trim().getHexValue32() : -1;
    };

    for (auto& id : { chooser, wizard, window })
    {
        const auto actions = windowProperty (id, "_NET_WM_ALLOWED_ACTIONS");
        const auto sizes = windowProperty (id, "WM_NORMAL_HINTS");
        const auto decorations = motifDecorations (id);
        EXPECT_TRUE (actions.contains ("_NET_WM_ACTION_CLOSE")) << actions;
        EXPECT_FALSE (actions.contains ("MAXIMIZE")) << actions;
        EXPECT_TRUE (sizes.contains ("minimum size")) << sizes;
        EXPECT_EQ (sizes.fromFirstOccurrenceOf ("minimum size:", false, false).upToFirstOccurrenceOf ("\n", false, false),
                   sizes.fromFirstOccurrenceOf ("maximum size:", false, false).upToFirstOccurrenceOf ("\n", false, false)) << sizes;
        EXPECT_GE (decorations, 0);
        EXPECT_EQ (decorations & 0x40, 0) << "a maximize button asked for";
        EXPECT_EQ ((decorations & 0x20) != 0, id == window) << "a minimize button asked for or left out";
    }

    // The chooser still answers, and so does Connect after it.
    activate (chooser);
    typeKey ("Escape");
    ASSERT_TRUE (waitForWindowToClose (chooser));
    EXPECT_EQ (AppSession::getWindowName (wizard), "Firmware Upgrade");

    activate (wizard);
    typeKey ("Escape");
    ASSERT_TRUE (waitForWindowToClose (wizard));
    quitEditor();
}

namespace
{
    // Points of the main panel: Control Mode, REC 1 and Message.
    constexpr juce::Point<int> modeBox { 145, 616 }, rec1 { 49, 66 + 160 + 12 }, messageBox { 655, 616 };

    // Picks an item of a combo box of the panel with keys in its open list; true once the list has closed.
    // The box is clicked again while its list does not open: a click given while the window still paints
    // its first frame can be lost.
    bool pickFrom (const juce::String& editorWindow, juce::Point<int> box, const juce::StringArray& keys)
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            clickAt (editorWindow, box.x, box.y);

            if (AppSession::waitUntil ([] { return AppSession::findWindows ("menu").size() == 1; }, 3000))
            {
                juce::StringArray command { "xdotool", "key", "--delay", "50" };
                command.addArray (keys);
                AppSession::run (command);
                return AppSession::waitUntil ([] { return AppSession::findWindows ("menu").isEmpty(); }, windowTimeoutMs);
            }
        }

        return false;
    }

    // Every stacking order the window manager goes through while the action runs, the one before it first.
    std::vector<juce::StringArray> stackingOrdersDuring (const std::function<void()>& action)
    {
        juce::ChildProcess spy;
        std::vector<juce::StringArray> orders;

        if (! spy.start (juce::StringArray { "timeout", "3", "xprop", "-root", "-spy", "_NET_CLIENT_LIST_STACKING" }))
            return orders;

        juce::Thread::sleep (500);
        action();

        for (auto& line : juce::StringArray::fromLines (spy.readAllProcessOutput()))
            if (line.contains ("#"))
                orders.push_back (stackingOrderIn (line));

        return orders;
    }

    // The editor's own box stays in front of its window: the window manager knows whose box it is, and a
    // click on the editor's window beside the box, as a hand gives it, never puts the window above the
    // box, not even until the editor raises the box again.
    void expectBoxStaysAboveTheEditor (const juce::String& box, const juce::String& editorWindow)
    {
        EXPECT_TRUE (windowProperty (box, "WM_TRANSIENT_FOR").contains ("0x" + juce::String::toHexString (editorWindow.getLargeIntValue())))
            << windowProperty (box, "WM_TRANSIENT_FOR");
        ASSERT_TRUE (AppSession::waitUntil ([&] { return isAbove (box, editorWindow); }, windowTimeoutMs))
            << stackingOrder().joinIntoString (" ");

        const auto editorBounds = AppSession::getWindowGeometry (editorWindow);
        const juce::Point<int> beside (editorBounds.getRight() - 20, editorBounds.getY() + 200);
        ASSERT_FALSE (AppSession::getWindowGeometry (box).contains (beside));

        const auto orders = stackingOrdersDuring ([&] { clickOnScreen (beside.x, beside.y); });
        ASSERT_FALSE (orders.empty()) << "the stacking could not be followed";

        for (const auto& order : orders)
            EXPECT_GT (order.indexOf (box), order.indexOf (editorWindow)) << order.joinIntoString (" ");

        EXPECT_TRUE (isAbove (box, editorWindow)) << stackingOrder().joinIntoString (" ");
    }
}

TEST_F (SimulatedEditor, theUnsavedMappingQuestionStaysAboveTheEditorAfterAClickOnItAndStillAnswers)
{
    // REC 1 of User Defined (MCP) moves to the next note; Escape asks before the edit is lost.
    ASSERT_TRUE (pickFrom (window, modeBox, { "Down", "Down", "Down", "Return" }));
    clickAt (window, rec1.x, rec1.y);
    ASSERT_TRUE (pickFrom (window, messageBox, { "Down", "Return" }));
    activate (window);
    typeKey ("Escape");

    const auto question = waitForWindow ("Unsaved Mapping");
    ASSERT_TRUE (question.isNotEmpty()) << "Escape did not ask";
    expectBoxStaysAboveTheEditor (question, window);

    // The question still answers: Cancel (Escape) keeps the editor, Discard (D) then quits it.
    activate (question);
    typeKey ("Escape");
    ASSERT_TRUE (waitForWindowToClose (question));
    juce::Thread::sleep (500);
    EXPECT_TRUE (session.isRunning (pid));

    activate (window);
    typeKey ("Escape");
    const auto again = waitForWindow ("Unsaved Mapping");
    ASSERT_TRUE (again.isNotEmpty());
    activate (again);
    typeKey ("d");
    EXPECT_EQ (session.waitForExit (pid, exitTimeoutMs), std::optional<int> (0));
}

// After Erase the device is in its upgrade mode: Escape on the wizard asks first, as omro-cli upgrade
// warns; Cancel keeps the wizard, OK closes it and the device is told to reset.
TEST_F (SimulatedEditor, closingTheWizardAfterEraseAsksFirst)
{
    auto waitForFocusedWindow = [] (const juce::String& title)
    {
        const auto id = waitForWindow (title);
        EXPECT_TRUE (id.isNotEmpty()) << "no window " << title;
        EXPECT_TRUE (AppSession::waitUntil ([&] { return hasFocus (id); }, windowTimeoutMs)) << title << " did not get the focus";
        return id;
    };

    // Firmware Upgrade is fifth from the end of the editor's Tab order.
    for (int i = 0; i < 5; ++i)
        typeKey ("shift+Tab");

    typeKey ("Return");
    ASSERT_TRUE (waitForFocusedWindow ("Firmware Upgrader about to start").isNotEmpty());
    typeKey ("Return");
    const auto wizard = waitForFocusedWindow ("Firmware Upgrade");
    ASSERT_TRUE (wizard.isNotEmpty());

    // Connect to the X, then Erase (with the focus on it after Connect).
    typeKey ("Return");
    ASSERT_TRUE (waitForFocusedWindow ("Choose Your Vexlar Device").isNotEmpty());
    typeKey ("Return");
    ASSERT_TRUE (AppSession::waitUntil ([&] { return AppSession::getWindowName (wizard) == "Firmware Upgrade: ZentrolaPro X"; }, windowTimeoutMs));
    ASSERT_TRUE (AppSession::waitUntil ([&] { return hasFocus (wizard); }, windowTimeoutMs));
    typeKey ("space");
    ASSERT_TRUE (AppSession::waitUntil ([&] { return linesOf (log, "OUT ").size() >= 2; }, windowTimeoutMs));
    juce::Thread::sleep (1500);

    typeKey ("Escape");
    auto question = waitForFocusedWindow ("Firmware Upgrade");
    ASSERT_TRUE (question.isNotEmpty()) << "closing after Erase did not ask";
    EXPECT_NE (question, wizard);

    // Cancel (its second button; Escape) keeps the wizard.
    typeKey ("Escape");
    ASSERT_TRUE (waitForWindowToClose (question));
    juce::Thread::sleep (500);
    EXPECT_EQ (AppSession::getWindowName (wizard), "Firmware Upgrade: ZentrolaPro X") << "the wizard closed";

    // OK closes it; the wizard tells the device to reset as it goes.
    activate (wizard);
    typeKey ("Escape");
    question = waitForFocusedWindow ("Firmware Upgrade");
    ASSERT_TRUE (question.isNotEmpty());
    typeKey ("Return");
    EXPECT_TRUE (AppSession::waitUntil ([&] { return AppSession::findWindows ("Firmware Upgrade: ZentrolaPro X").isEmpty(); }, windowTimeoutMs));
    quitEditor();
}

TEST_F (SimulatedEditor, theSendMappingNoticeStaysAboveTheEditorAfterAClickOnIt)
{
    ASSERT_NO_FATAL_FAILURE (connectToTheSimulatedX());

    clickAt (window, sendDataX, commandRowY);
    const auto notice = waitForWindow ("Send Mapping");
    ASSERT_TRUE (notice.isNotEmpty());
    expectBoxStaysAboveTheEditor (notice, window);

    activate (notice);
    typeKey ("Return");
    EXPECT_TRUE (waitForWindowToClose (notice));
    quitEditor();
}

namespace
{
    // The editor with a firmware server of the test's, which lists three releases of the ZentrolaPro X,
    // the newest in the middle.
    class SimulatedEditorWithServer : public SimulatedEditor
    {
    protected:
        SimulatedEditorWithServer()
        {
            folder.getChildFile ("firmware-special.xml").replaceWithText (R"(<?xml version="1.0"?>
<firmwares>
  <fw pid="94" name="ZentrolaPro X" version="2.50" fw="x/zentrola_pro_x_2.50.bin"/>
  <fw pid="94" name="ZentrolaPro X" version="2.100" fw="x/zentrola_pro_x_2.100.bin"/>
  <fw pid="94" name="ZentrolaPro X" version="2.40" fw="x/zentrola_pro_x_2.40.bin"/>
</firmwares>
)");
            folder.getChildFile ("x").createDirectory();

            for (auto [version, size] : { std::pair<const char*, size_t> { "2.50", 1536 }, { "2.100", 1024 }, { "2.40", 2048 } })
            {
                juce::MemoryBlock image (size);
                juce::Random ((juce::int64) size).fillBitsRandomly (image.getData(), image.getSize());
                folder.getChildFile ("x/zentrola_pro_x_" + juce::String (version) + ".bin").replaceWithData (image.getData(), image.getSize());

                if (juce::String (version) == "2.100")
                    newest = image;
            }

            server = std::make_unique<omro::test::LoopbackHttpServer> (folder.getFolder());
        }

        juce::StringArray extraArguments() override { return { "--firmware-server", server->getBaseUrl() }; }

        omro::test::ScratchFolder folder;
        std::unique_ptr<omro::test::LoopbackHttpServer> server;
        juce::MemoryBlock newest;
    };
}

TEST_F (SimulatedEditorWithServer, aWholeUpgradeWithTheKeyboardAloneTakesTheNewestRelease)
{
    ASSERT_TRUE (server->isRunning());

    // Every key goes to whichever window has the focus; a new window must take it itself.
    auto waitForFocusedWindow = [] (const juce::String& title)
    {
        const auto id = waitForWindow (title);
        EXPECT_TRUE (id.isNotEmpty()) << "no window " << title;
        EXPECT_TRUE (AppSession::waitUntil ([&] { return hasFocus (id); }, windowTimeoutMs)) << title << " did not get the focus";
        return id;
    };

    // The editor's command row is last in its Tab order: Save File, Load File, Send Data, Connect,
    // Firmware Upgrade from the end.
    for (int i = 0; i < 5; ++i)
        typeKey ("shift+Tab");

    typeKey ("Return");
    const auto warning = waitForFocusedWindow ("Firmware Upgrader about to start");
    ASSERT_TRUE (warning.isNotEmpty()) << "Shift+Tab five times did not reach Firmware Upgrade";
    typeKey ("Return");

    const auto wizard = waitForFocusedWindow ("Firmware Upgrade");
    ASSERT_TRUE (wizard.isNotEmpty());
    auto titleBecomes = [&] (const juce::String& title)
    {
        return AppSession::waitUntil ([&] { return AppSession::getWindowName (wizard) == title; }, windowTimeoutMs);
    };

    // Connect has the focus: Return. In the chooser the arrows move and Return is OK.
    typeKey ("Return");
    auto chooser = waitForFocusedWindow ("Choose Your Vexlar Device");
    ASSERT_TRUE (chooser.isNotEmpty());
    typeKey ("Down");
    typeKey ("Up");
    typeKey ("Return");
    ASSERT_TRUE (titleBecomes ("Firmware Upgrade: ZentrolaPro X"));
    ASSERT_TRUE (AppSession::waitUntil ([&] { return hasFocus (wizard); }, windowTimeoutMs));

    // Erase, which now has the focus, with Space.
    typeKey ("space");
    ASSERT_TRUE (AppSession::waitUntil ([&] { return linesOf (log, "OUT ").size() >= 2; }, windowTimeoutMs));

    // Activate: the upgrade ports head the list.
    typeKey ("Return");
    chooser = waitForFocusedWindow ("Choose Your Vexlar Device");
    ASSERT_TRUE (chooser.isNotEmpty());
    typeKey ("Return");
    ASSERT_TRUE (waitForWindowToClose (chooser));
    ASSERT_TRUE (AppSession::waitUntil ([&] { return hasFocus (wizard); }, windowTimeoutMs));

    // Select Version: the newest release is selected; Tab reaches OK, Return presses it.
    typeKey ("Return");
    const auto releases = waitForFocusedWindow ("Firmware Version");
    ASSERT_TRUE (releases.isNotEmpty()) << (AppSession::findWindows ("Select Version").isEmpty() ? "" : "the server could not be asked");
    typeKey ("Tab");
    typeKey ("Return");
    ASSERT_TRUE (waitForWindowToClose (releases));

    // The image of the newest release is downloaded; keys given while the step still runs would go to
    // the step's own button.
    EXPECT_TRUE (AppSession::waitUntil ([&] { return server->getRequestedPaths().contains ("/x/zentrola_pro_x_2.100.bin"); }, windowTimeoutMs))
        << server->getRequestedPaths().joinIntoString (" ");
    juce::Thread::sleep (1000);
    ASSERT_TRUE (AppSession::waitUntil ([&] { return hasFocus (wizard); }, windowTimeoutMs))
        << (AppSession::findWindows ("Firmware Donwload").isEmpty() ? "" : "the download failed");

    // Upgrade.
    typeKey ("Return");
    const auto success = waitForFocusedWindow ("Firmware Upgrade Success");
    ASSERT_TRUE (success.isNotEmpty()) << (AppSession::findWindows ("Firmware Upgrade Error").isEmpty() ? "no result box" : "the upgrade failed");
    typeKey ("Return");
    ASSERT_TRUE (waitForWindowToClose (success));

    const auto expected = expectedUpgradeLog (newest);
    const auto& expectedOut = expected.first;
    const auto& expectedIn = expected.second;
    EXPECT_TRUE (AppSession::waitUntil ([&] { return linesOf (log, "OUT ").size() >= expectedOut.size(); }, windowTimeoutMs));
    EXPECT_EQ (linesOf (log, "OUT "), expectedOut);
    EXPECT_EQ (linesOf (log, "IN "), expectedIn);

    // Escape closes the wizard, and then the editor.
    ASSERT_TRUE (AppSession::waitUntil ([&] { return hasFocus (wizard); }, windowTimeoutMs));
    typeKey ("Escape");
    ASSERT_TRUE (waitForWindowToClose (wizard));
    ASSERT_TRUE (AppSession::waitUntil ([&] { return hasFocus (window); }, windowTimeoutMs));
    typeKey ("Escape");
    EXPECT_EQ (session.waitForExit (pid, exitTimeoutMs), std::optional<int> (0));
}

//==============================================================================
namespace
{
    // REC 1 of User Defined (MCP) moved to the next note (value 1): a change of the map. True once both
    // lists have closed on their new items.
    bool editUserDefinedRec1 (const juce::String& editorWindow)
    {
        if (! pickFrom (editorWindow, modeBox, { "Down", "Down", "Down", "Return" }))
            return false;

        clickAt (editorWindow, rec1.x, rec1.y);
        return pickFrom (editorWindow, messageBox, { "Down", "Return" });
    }

    int userDefinedRec1WrittenAtExit (const AppSession& session)
    {
        const auto modes = session.getModesWrittenAtExit();
        const auto map = modes.getChildWithProperty (omro::ids::mode, "user-defined");
        const auto controls = map.getChildWithName (omro::ids::controls);
        return controls.getChildWithProperty (omro::ids::id, 1).getProperty (omro::ids::value, -1);
    }

    juce::File unsavedMapsFile (const AppSession& session)
    {
        return session.getSettingsFolder().getChildFile ("unsaved-mappings.xml");
    }

    // A start after a run that kept unsaved maps: it offers them back, Restore (R) takes them, and they
    // still count as unsaved: Escape asks, Discard (D) quits. The restored edit is what the editor then
    // wrote at exit.
    void expectTheNextStartRestoresTheEdit (AppSession& session)
    {
        const auto pid = session.launch ({ "--simulate" });
        ASSERT_GT (pid, 0);
        const auto offer = waitForWindow ("Restore Unsaved Mapping");
        ASSERT_TRUE (offer.isNotEmpty()) << "the next start did not offer the unsaved map back";
        ASSERT_TRUE (AppSession::waitUntil ([&] { return hasFocus (offer); }, windowTimeoutMs));
        typeKey ("r");
        ASSERT_TRUE (waitForWindowToClose (offer));
        EXPECT_FALSE (unsavedMapsFile (session).exists()) << "offered once only";

        const auto window = waitForWindow (simulatedTitle);
        ASSERT_TRUE (window.isNotEmpty());
        activate (window);
        typeKey ("Escape");
        const auto question = waitForWindow ("Unsaved Mapping");
        ASSERT_TRUE (question.isNotEmpty()) << "the restored map did not count as unsaved";
        activate (question);
        typeKey ("d");
        EXPECT_EQ (session.waitForExit (pid, exitTimeoutMs), std::optional<int> (0));
        EXPECT_EQ (userDefinedRec1WrittenAtExit (session), 1);
    }
}

TEST_F (SimulatedEditor, eachSignalAfterAnEditAsksAsTheCloseButtonDoesAndASecondOneKeepsTheEditForTheNextStart)
{
    ASSERT_TRUE (editUserDefinedRec1 (window));

    // Ctrl+C in the terminal, kill or a logout, the terminal closed: the question, and Cancel (Escape) stays.
    for (const auto signal : { SIGTERM, SIGINT, SIGHUP })
    {
        SCOPED_TRACE (signal);
        session.kill (pid, signal);
        const auto question = waitForWindow ("Unsaved Mapping");
        ASSERT_TRUE (question.isNotEmpty()) << "the signal ended the editor or did not ask";
        ASSERT_TRUE (AppSession::waitUntil ([&] { return hasFocus (question); }, windowTimeoutMs));
        typeKey ("Escape");
        ASSERT_TRUE (waitForWindowToClose (question));
        EXPECT_TRUE (session.isRunning (pid));
    }

    // A second signal while the question is open cannot wait for its answer: the edit is kept for the
    // next start and the editor ends.
    EXPECT_FALSE (unsavedMapsFile (session).exists());
    session.kill (pid, SIGTERM);
    ASSERT_TRUE (waitForWindow ("Unsaved Mapping").isNotEmpty());
    session.kill (pid, SIGTERM);
    EXPECT_EQ (session.waitForExit (pid, exitTimeoutMs), std::optional<int> (0));
    EXPECT_TRUE (unsavedMapsFile (session).existsAsFile());
    EXPECT_TRUE (session.getErrorOutput (pid).contains (unsavedMapsFile (session).getFullPathName())) << session.getErrorOutput (pid);

    // A start ended while it offers the edit back has answered nothing: the edit stays for the next.
    const auto ended = session.launch ({ "--simulate" });
    ASSERT_GT (ended, 0);
    ASSERT_TRUE (waitForWindow ("Restore Unsaved Mapping").isNotEmpty());
    session.kill (ended, SIGTERM);
    EXPECT_EQ (session.waitForExit (ended, exitTimeoutMs), std::optional<int> (0));
    EXPECT_TRUE (unsavedMapsFile (session).existsAsFile());

    expectTheNextStartRestoresTheEdit (session);
}

namespace
{
    // An X server of the test's own, with a window manager, used by what this test starts while it
    // exists; end() takes it away under them, as a desktop session that ends does.
    class OwnDisplay
    {
    public:
        OwnDisplay() : server (std::make_unique<XvfbServer> (1280, 1024))
        {
            if (server->getDisplay().isEmpty())
                return;

            previousDisplay = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});
            setenv ("DISPLAY", server->getDisplay().toRawUTF8(), 1);
            windowManager = std::make_unique<WindowManager>();
        }

        ~OwnDisplay() { end(); }

        bool isAvailable() const
        {
            return server != nullptr && server->getDisplay().isNotEmpty() && windowManager != nullptr && windowManager->isAvailable();
        }

        void end()
        {
            if (server == nullptr)
                return;

            const auto hadDisplay = server->getDisplay().isNotEmpty();
            windowManager = nullptr;
            server = nullptr;

            if (hadDisplay)
                setenv ("DISPLAY", previousDisplay.toRawUTF8(), 1);
        }

    private:
        std::unique_ptr<XvfbServer> server;
        juce::String previousDisplay;
        std::unique_ptr<WindowManager> windowManager;
    };
}

TEST (UnsavedWork, anEditIsKeptWhenTheDisplayGoesAndTheNextStartRestoresIt)
{
    AppSession session;

    {
        OwnDisplay display;
        ASSERT_TRUE (display.isAvailable()) << "no X server with a window manager of the test's own";

        const auto pid = session.launch ({ "--simulate" });
        ASSERT_GT (pid, 0);
        const auto window = waitForWindow (simulatedTitle);
        ASSERT_TRUE (window.isNotEmpty());
        activate (window);
        ASSERT_TRUE (editUserDefinedRec1 (window));

        // Nothing can be asked once the display has gone; the edit goes into the file of unsaved maps.
        display.end();
        EXPECT_EQ (session.waitForExit (pid, exitTimeoutMs), std::optional<int> (1));
        EXPECT_TRUE (unsavedMapsFile (session).existsAsFile()) << session.getErrorOutput (pid);
    }

    WindowManager windowManager;
    ASSERT_TRUE (windowManager.isAvailable());
    expectTheNextStartRestoresTheEdit (session);
}

TEST_F (SimulatedEditor, aFileOfUnsavedMapsThatCannotBeReadIsIgnoredWithALineOnStandardError)
{
    quitEditor();

    const auto file = unsavedMapsFile (session);
    ASSERT_TRUE (file.replaceWithText ("<unsaved-mappings><unsaved>"));
    pid = session.launch ({ "--simulate" });
    ASSERT_GT (pid, 0);
    window = waitForWindow (simulatedTitle);
    ASSERT_TRUE (window.isNotEmpty());
    EXPECT_TRUE (AppSession::waitUntil ([&] { return session.getErrorOutput (pid).contains (file.getFullPathName()); }, windowTimeoutMs))
        << session.getErrorOutput (pid);
    EXPECT_TRUE (AppSession::findWindows ("Restore Unsaved Mapping").isEmpty());
    quitEditor();
}

//==============================================================================
namespace
{
    // A local image of 120 blocks, so that the upload lasts a few seconds.
    juce::MemoryBlock writeLongImage (const juce::File& image)
    {
        juce::MemoryBlock data (120 * 512);
        juce::Random (120).fillBitsRandomly (data.getData(), data.getSize());
        image.replaceWithData (data.getData(), data.getSize());
        return data;
    }

    // The wizard opened from the editor's button and taken through its first four steps with a local
    // image, then Upgrade clicked; its window, or empty.
    juce::String startUpgrade (const juce::String& editorWindow, const juce::File& log, const juce::File& image)
    {
        const auto wizard = openWizard (editorWindow);

        if (wizard.isEmpty())
            return {};

        auto clickStep = [&] (int step) { const auto p = stepButton (step); clickAt (wizard, p.x, p.y); };
        auto titleBecomes = [&] (const juce::String& title)
        {
            return AppSession::waitUntil ([&] { return AppSession::getWindowName (wizard) == title; }, windowTimeoutMs);
        };

        // Connect: a click on the new wizard may be lost while it paints its first frame.
        juce::String chooser;

        for (int attempt = 0; attempt < 3 && chooser.isEmpty(); ++attempt)
        {
            clickStep (0);
            chooser = waitForWindow ("Choose Your Vexlar Device");
        }

        if (chooser.isEmpty())
            return {};

        clickFromBottomRight (chooser, 160, 25);

        if (! titleBecomes ("Firmware Upgrade: ZentrolaPro X"))
            return {};

        activate (wizard);
        typeKey ("m");

        if (! titleBecomes ("Firmware Upgrade [M]"))
            return {};

        clickStep (1);

        if (! AppSession::waitUntil ([&] { return linesOf (log, "OUT ").size() >= 2; }, windowTimeoutMs))
            return {};

        clickStep (2);
        chooser = waitForWindow ("Choose Your Vexlar Device");

        if (chooser.isEmpty())
            return {};

        clickFromBottomRight (chooser, 160, 25);

        if (! waitForWindowToClose (chooser))
            return {};

        clickStep (3);
        const auto fileChooser = waitForWindow ("Choose The Firmware File");

        if (fileChooser.isEmpty())
            return {};

        chooseFile (fileChooser, image);
        clickStep (4);
        return wizard;
    }

    // Some blocks of the image have gone out: the upload is under way.
    bool waitUntilTheUploadIsUnderWay (const juce::File& log)
    {
        constexpr int linesBeforeTheFourthBlock = 2 + 17 + 17 + 3 * 530;
        return AppSession::waitUntil ([&] { return linesOf (log, "OUT ").size() > linesBeforeTheFourthBlock; }, windowTimeoutMs);
    }

    // A question that waited for the upload: it comes once the result box is closed, in front of the
    // wizard, and takes the keyboard.
    juce::String expectTheQuestionAfterTheResult (const juce::String& wizard)
    {
        const auto success = waitForWindow ("Firmware Upgrade Success");
        EXPECT_TRUE (success.isNotEmpty()) << (AppSession::findWindows ("Firmware Upgrade Error").isEmpty() ? "no result box" : "the upgrade failed");
        EXPECT_TRUE (AppSession::findWindows ("Unsaved Mapping").isEmpty()) << "asked before the upload had ended";

        if (success.isEmpty())
            return {};

        activate (success);
        typeKey ("Return");
        EXPECT_TRUE (waitForWindowToClose (success));

        const auto question = waitForWindow ("Unsaved Mapping");
        EXPECT_TRUE (question.isNotEmpty()) << "nothing was asked after the upload";

        if (question.isEmpty())
            return {};

        // It belongs to the wizard, so that no click and no window manager's rule puts it behind it.
        EXPECT_TRUE (windowProperty (question, "WM_TRANSIENT_FOR").contains ("0x" + juce::String::toHexString (wizard.getLargeIntValue())))
            << windowProperty (question, "WM_TRANSIENT_FOR");
        EXPECT_TRUE (AppSession::waitUntil ([&] { return isAbove (question, wizard); }, windowTimeoutMs))
            << "the question is behind the wizard: " << stackingOrder().joinIntoString (" ");
        EXPECT_TRUE (AppSession::waitUntil ([&] { return hasFocus (question); }, windowTimeoutMs))
            << "the question has no focus; " << AppSession::run ({ "xdotool", "getactivewindow" }) << " has";
        return question;
    }
}

TEST_F (SimulatedEditor, theCloseButtonDuringAnUploadAsksAfterTheResultInFrontOfTheWizardWithTheFocus)
{
    ASSERT_TRUE (editUserDefinedRec1 (window));
    const auto image = session.getSessionFile ("zentrola_pro_x_2.40.bin");
    writeLongImage (image);

    const auto wizard = startUpgrade (window, log, image);
    ASSERT_TRUE (wizard.isNotEmpty()) << "the wizard did not get to its upload";
    ASSERT_TRUE (waitUntilTheUploadIsUnderWay (log));

    // A click on the main window's close button, at the right end of the title bar the window manager
    // draws above it: the window manager raises the window and passes the close on.
    const auto extents = juce::StringArray::fromTokens (windowProperty (window, "_NET_FRAME_EXTENTS").fromFirstOccurrenceOf ("=", false, false), ",", {});
    ASSERT_EQ (extents.size(), 4) << "no frame around the main window";
    const auto client = AppSession::getWindowGeometry (window);
    const auto titleHeight = extents[2].getIntValue();
    clickOnScreen (client.getRight() + extents[1].getIntValue() - titleHeight / 2 - 2, client.getY() - titleHeight / 2);

    const auto question = expectTheQuestionAfterTheResult (wizard);
    ASSERT_TRUE (question.isNotEmpty());

    // The keys reach it: Discard (D) quits.
    typeKey ("d");
    EXPECT_EQ (session.waitForExit (pid, exitTimeoutMs), std::optional<int> (0));
}

TEST_F (SimulatedEditor, aHandOverDuringAnUploadWaitsForItsEndAndTheUploadsMidiNeverStopsMeanwhile)
{
    ASSERT_TRUE (editUserDefinedRec1 (window));
    const auto image = session.getSessionFile ("zentrola_pro_x_2.40.bin");
    const auto imageData = writeLongImage (image);

    // A User Defined file, whose load would replace the edited map: it is asked about first.
    const auto handed = session.getSessionFile ("handed.omro");
    omro::MappingTree handedMap (omro::userDefinedMode);
    handedMap.findControl (1).setProperty (omro::ids::value, 42, nullptr);
    ASSERT_TRUE (handedMap.createXml()->writeTo (handed));

    const auto wizard = startUpgrade (window, log, image);
    ASSERT_TRUE (wizard.isNotEmpty()) << "the wizard did not get to its upload";
    ASSERT_TRUE (waitUntilTheUploadIsUnderWay (log));

    const auto second = session.launch ({ handed.getFullPathName() });
    ASSERT_GT (second, 0);

    // The log grows without a break longer than the upload's own longest wait for an answer until the
    // upload has ended; a question asked meanwhile would stop it until answered.
    const vexlar::UploadOptions upload;
    const auto longestWaitMs = (double) ((upload.acknowledgementPolls + upload.extraBlockPolls) * upload.pollMilliseconds);
    const auto expected = expectedUpgradeLog (imageData);
    auto lastSize = log.getSize();
    auto lastGrowth = juce::Time::getMillisecondCounterHiRes();
    double longestGapMs = 0;

    AppSession::waitUntil ([&]
    {
        for (int sample = 0; sample < 10; ++sample, juce::Thread::sleep (10))
        {
            const auto now = juce::Time::getMillisecondCounterHiRes();

            if (const auto size = log.getSize(); size > lastSize)
            {
                longestGapMs = juce::jmax (longestGapMs, now - lastGrowth);
                lastSize = size;
                lastGrowth = now;
            }
        }

        return linesOf (log, "OUT ").size() >= expected.first.size() || ! AppSession::findWindows ("Unsaved Mapping").isEmpty();
    }, 4 * windowTimeoutMs);

    EXPECT_EQ (session.waitForExit (second, exitTimeoutMs), std::optional<int> (0));
    const auto sent = linesOf (log, "OUT ");
    EXPECT_EQ (sent.size(), expected.first.size());
    EXPECT_TRUE (sent == expected.first) << "the upload did not go out whole";
    EXPECT_LT (longestGapMs, longestWaitMs) << "the upload's MIDI stopped meanwhile";

    // Then the hand-over's question; Discard (D) loads the file.
    const auto question = expectTheQuestionAfterTheResult (wizard);
    ASSERT_TRUE (question.isNotEmpty());
    typeKey ("d");
    ASSERT_TRUE (waitForWindowToClose (question));

    activate (wizard);
    typeKey ("Escape");
    ASSERT_TRUE (waitForWindowToClose (wizard));
    quitEditor();
    EXPECT_EQ (userDefinedRec1WrittenAtExit (session), 42) << "the handed file was not loaded";
}
