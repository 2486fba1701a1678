// The editor against the USB rig's far side, in the rig's guest (tests/usb/cases.py runs it under
// with-display.sh): Connect on the system's own port list, Send Data, a touch on the far side selecting
// its control, and the firmware wizard's whole upgrade with a local image through the re-enumeration.
// What the far side received is checked by cases.py from its log; this program checks the windows.
//
// Environment: OMRO_APP, OMRO_CLI (the programs), OMRO_USB_PORT (the surface's port name),
// OMRO_USB_COMMANDS (the far side's command FIFO), OMRO_USB_IMAGE (a local image for the wizard),
// OMRO_USB_LOG (where the editor's MIDI log goes); OMRO_USB_EXIT_STATUS, when set, a file that takes the
// editor's exit status instead of the check here, and beside it (".stderr") what the editor wrote to stderr
// (the Windows editor under Wine, whose end the case judges).
#include "e2e/AppSession.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

using omro::test::AppSession;
using omro::test::WindowManager;

namespace
{
    // Generous: the guest runs under software emulation.
    constexpr int windowTimeoutMs = 90000;
    constexpr int exitTimeoutMs = 30000;

    juce::String env (const char* name) { return juce::SystemStats::getEnvironmentVariable (name, {}); }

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

    juce::Image screenshot (const juce::String& windowId)
    {
        juce::TemporaryFile file (".png");
        AppSession::run ({ "import", "-window", windowId, file.getFile().getFullPathName() }, windowTimeoutMs);
        return juce::ImageFileFormat::loadFrom (file.getFile());
    }

    bool looksSelected (juce::Colour c)   { return c.getBlue() > c.getRed() + 30; }

    juce::StringArray linesOf (const juce::File& log, const juce::String& direction)
    {
        juce::StringArray result;
        for (auto& line : juce::StringArray::fromLines (log.loadFileAsString()))
            if (line.startsWith (direction))
                result.add (line.substring (direction.length()));
        return result;
    }

    // A command to the far side, through its FIFO (JUCE's file streams seek, which a FIFO refuses).
    void farSide (const juce::String& command)
    {
        const auto line = (command + "\n").toStdString();
        const int fd = ::open (env ("OMRO_USB_COMMANDS").toRawUTF8(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE (fd, 0) << "the far side's commands cannot be written";
        EXPECT_EQ (::write (fd, line.data(), line.size()), (ssize_t) line.size());
        ::close (fd);
    }

    // The main panel's command buttons and the wizard's step buttons, as tests/e2e places them.
    constexpr int commandRowY = 670 - 33 + 11;
    constexpr int firmwareUpgradeX = 65 + 47;
    constexpr int connectX = 343 + 47;
    constexpr int sendDataX = 343 + 106 + 47;
    juce::Point<int> stepButton (int step)  { return { 514 / 2 - 240 + 96 * step + 45, 92 + 10 }; }

    // The wizard's port chooser lists every input port in the system's order (the rig's f_midi and Midi
    // Through among them) with the first selected: the wanted one is chosen with the keyboard.
    void chooseInWizardList (const juce::String& chooser, const juce::String& portName)
    {
        const auto ports = AppSession::run ({ env ("OMRO_CLI"), "ports", "--json" });
        const auto inputs = juce::JSON::parse (ports)["inputs"];
        int index = -1;
        for (int i = 0; inputs.isArray() && i < inputs.size(); ++i)
            if (inputs[i].toString() == portName)
                index = i;
        ASSERT_GE (index, 0) << portName << " is not among " << ports;

        // A click on the list gives it the keyboard focus (and opens its menu, which Escape closes); the
        // arrow keys then move its selection one port at a time.
        const auto bounds = AppSession::getWindowGeometry (chooser);
        clickAt (chooser, bounds.getWidth() / 2, bounds.getHeight() / 2 - 12);
        AppSession::run ({ "sleep", "1.5" });
        typeKey ("Escape");
        AppSession::run ({ "sleep", "0.5" });
        for (int i = 0; i < index; ++i)
            typeKey ("Down");
        AppSession::run ({ "sleep", "0.5" });
        clickFromBottomRight (chooser, 160, 25);
    }
}

namespace
{
    struct EditorRun
    {
        AppSession session;
        pid_t pid = -1;
        juce::String window;
    };

    // Starts the editor with its MIDI log, Connects to the far side's port (only surfaces are offered,
    // so it comes first and is selected) and sends the mode's map: the log holds what dump prints for
    // the model the port names.
    void startConnectAndSendData (EditorRun& run, const juce::File& log)
    {
        auto& session = run.session;
        auto& pid = run.pid;
        auto& window = run.window;

        for (int attempt = 0; attempt < 3; ++attempt)
        {
            log.deleteFile();
            pid = session.launch ({ "--midi-log", log.getFullPathName() });
            ASSERT_GT (pid, 0);
            // Under emulation a start now and then leaves its window unmapped; such a start is ended and
            // the editor started again, as one that keeps a wrong size is.
            window = waitForWindow (AppSession::mainWindowTitle, 120000);
            if (window.isNotEmpty()
                 && AppSession::waitUntil ([&] { return AppSession::getWindowGeometry (window).getWidth() == 1010; }, 10000))
                break;
            session.kill (pid, SIGKILL);
            session.waitForExit (pid, exitTimeoutMs);
            AppSession::waitUntil ([] { return AppSession::findWindows (AppSession::mainWindowTitle).isEmpty(); }, windowTimeoutMs);
        }
        ASSERT_TRUE (window.isNotEmpty()) << session.getErrorOutput (pid);
        ASSERT_EQ (AppSession::getWindowGeometry (window).getWidth(), 1010);

        clickAt (window, connectX, commandRowY);
        const auto chooser = waitForWindow ("Select your device");
        ASSERT_TRUE (chooser.isNotEmpty());
        clickFromBottomRight (chooser, 160, 25);
        ASSERT_TRUE (waitForWindowToClose (chooser));

        // Send Data: the box comes once the transfer has gone out.
        clickAt (window, sendDataX, commandRowY);
        const auto box = waitForWindow ("Send Mapping");
        ASSERT_TRUE (box.isNotEmpty());
        const auto dump = AppSession::run ({ env ("OMRO_CLI"), "dump", "--mode", "mackie", "--product", env ("OMRO_USB_PRODUCT") });
        EXPECT_EQ (linesOf (log, "OUT "), juce::StringArray::fromLines (dump.trimEnd()));
        activate (box);
        typeKey ("Return");
        ASSERT_TRUE (waitForWindowToClose (box));
    }

    void checkExit (EditorRun& run)
    {
        const auto status = run.session.waitForExit (run.pid, exitTimeoutMs);
        ASSERT_TRUE (status.has_value()) << "the editor did not end";

        if (const auto file = env ("OMRO_USB_EXIT_STATUS"); file.isNotEmpty())
        {
            juce::File (file).replaceWithText (juce::String (*status));
            juce::File (file + ".stderr").replaceWithText (run.session.getErrorOutput (run.pid));
        }
        else
            EXPECT_EQ (*status, 0);
    }

    void quitEditor (EditorRun& run)
    {
        activate (run.window);
        typeKey ("Escape");
        checkExit (run);
    }

    // A touch of REC 3 on the far side selects REC 3 on the picture.
    void touchSelectsItsControl (EditorRun& run, const juce::File& log)
    {
        const juce::Point<int> rec3 (24 + 2 * 64 + 4, 66 + 160 + 12);
        ASSERT_FALSE (looksSelected (screenshot (run.window).getPixelAt (rec3.x, rec3.y)));
        ASSERT_NO_FATAL_FAILURE (farSide ("touch 3"));
        EXPECT_TRUE (AppSession::waitUntil ([&] { return log.loadFileAsString().contains ("IN 90 02 7F"); }, windowTimeoutMs))
            << log.loadFileAsString().getLastCharacters (400);
        EXPECT_TRUE (AppSession::waitUntil ([&] { return looksSelected (screenshot (run.window).getPixelAt (rec3.x, rec3.y)); }, windowTimeoutMs))
            << "REC 3 was not shown selected after the touch";
    }
}

TEST (UsbEditor, connectAndSendDataThroughTheKernelsMidiDriver)
{
    WindowManager windowManager;
    ASSERT_TRUE (windowManager.isAvailable()) << "openbox is needed";
    EditorRun run;
    ASSERT_NO_FATAL_FAILURE (startConnectAndSendData (run, juce::File (env ("OMRO_USB_LOG"))));
    quitEditor (run);
}

// Without the wizard: for a MIDI system whose port list does not follow a device that re-enumerates
// (Wine's WinMM lists a process's devices once).
TEST (UsbEditor, connectSendDataAndTouchThroughTheSystemsMidiDriver)
{
    WindowManager windowManager;
    ASSERT_TRUE (windowManager.isAvailable()) << "openbox is needed";
    EditorRun run;
    const juce::File log (env ("OMRO_USB_LOG"));
    ASSERT_NO_FATAL_FAILURE (startConnectAndSendData (run, log));
    ASSERT_NO_FATAL_FAILURE (touchSelectsItsControl (run, log));
    quitEditor (run);
}

TEST (UsbEditor, connectSendDataTouchAndTheWizardsUpgradeThroughTheKernelsMidiDriver)
{
    WindowManager windowManager;
    ASSERT_TRUE (windowManager.isAvailable()) << "openbox is needed";

    EditorRun run;
    const juce::File log (env ("OMRO_USB_LOG"));
    const auto port = env ("OMRO_USB_PORT");
    const auto upgradePort = juce::String ("Vexlar firmware upgrade MIDI 1");
    ASSERT_NO_FATAL_FAILURE (startConnectAndSendData (run, log));
    const auto window = run.window;

    ASSERT_NO_FATAL_FAILURE (touchSelectsItsControl (run, log));

    // The wizard's five steps with a local image.
    clickAt (window, firmwareUpgradeX, commandRowY);
    const auto warning = waitForWindow ("Firmware Upgrader about to start");
    ASSERT_TRUE (warning.isNotEmpty());
    activate (warning);
    typeKey ("Return");

    const auto wizard = waitForWindow ("Firmware Upgrade");
    ASSERT_TRUE (wizard.isNotEmpty());
    auto clickStep = [&] (int step) { const auto p = stepButton (step); clickAt (wizard, p.x, p.y); };
    auto titleBecomes = [&] (const juce::String& title)
    {
        return AppSession::waitUntil ([&] { return AppSession::getWindowName (wizard) == title; }, windowTimeoutMs);
    };

    juce::String deviceChooser;
    for (int attempt = 0; attempt < 3 && deviceChooser.isEmpty(); ++attempt)
    {
        clickStep (0);
        deviceChooser = waitForWindow ("Choose Your Vexlar Device", 20000);
    }
    ASSERT_TRUE (deviceChooser.isNotEmpty());
    ASSERT_NO_FATAL_FAILURE (chooseInWizardList (deviceChooser, port));
    ASSERT_TRUE (titleBecomes ("Firmware Upgrade: ZentrolaPro X")) << AppSession::getWindowName (wizard);

    activate (wizard);
    typeKey ("m");
    ASSERT_TRUE (titleBecomes ("Firmware Upgrade [M]"));

    // Erase: the request; the far side unplugs and comes back as the upgrade port.
    clickStep (1);
    ASSERT_TRUE (AppSession::waitUntil ([&]
    {
        const auto ports = AppSession::run ({ env ("OMRO_CLI"), "ports" });
        return ports.contains (upgradePort);
    }, windowTimeoutMs)) << "the device did not come back as " << upgradePort;

    // Activate, on the upgrade port.
    clickStep (2);
    deviceChooser = waitForWindow ("Choose Your Vexlar Device");
    ASSERT_TRUE (deviceChooser.isNotEmpty());
    ASSERT_NO_FATAL_FAILURE (chooseInWizardList (deviceChooser, upgradePort));
    ASSERT_TRUE (waitForWindowToClose (deviceChooser));

    // Load File: the image's path typed into the chooser.
    clickStep (3);
    const auto fileChooser = waitForWindow ("Choose The Firmware File");
    ASSERT_TRUE (fileChooser.isNotEmpty()) << "Activate did not enable Load File"
        << (AppSession::findWindows ("Midi Device").isEmpty() ? "" : ": the upgrade ports did not open");
    activate (fileChooser);
    if (AppSession::run ({ "xprop", "-id", fileChooser, "WM_CLASS" }).containsIgnoreCase ("omro"))
    {
        const auto bounds = AppSession::getWindowGeometry (fileChooser);
        clickOnScreen (bounds.getCentreX(), bounds.getBottom() - 62);
    }
    else
    {
        typeKey ("ctrl+l");
    }
    AppSession::run ({ "xdotool", "type", "--delay", "20", env ("OMRO_USB_IMAGE") }, windowTimeoutMs);
    for (int attempt = 0; attempt < 3 && ! waitForWindowToClose (fileChooser, attempt == 0 ? 0 : 8000); ++attempt)
    {
        activate (fileChooser);
        typeKey ("Return");
    }
    ASSERT_TRUE (waitForWindowToClose (fileChooser));
    EXPECT_TRUE (AppSession::findWindows ("Load File").isEmpty()) << "the image was refused";

    // Upgrade.
    clickStep (4);
    const auto success = waitForWindow ("Firmware Upgrade Success", 180000);
    ASSERT_TRUE (success.isNotEmpty()) << (AppSession::findWindows ("Firmware Upgrade Error").isEmpty() ? "no result box" : "the upgrade failed");
    activate (success);
    typeKey ("Return");
    ASSERT_TRUE (waitForWindowToClose (success));

    activate (wizard);
    typeKey ("Escape");
    ASSERT_TRUE (waitForWindowToClose (wizard));
    quitEditor (run);
}
