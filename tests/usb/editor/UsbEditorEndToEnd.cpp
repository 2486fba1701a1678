// The editor against the USB rig's far side, in the rig's guest (tests/usb/cases.py runs it under
// with-display.sh): Connect on the system's own port list, Send Data, a touch on the far side selecting
// its control, and the firmware wizard's whole upgrade with a local image through the re-enumeration (in
// one run of the editor, or in two where the system lists its ports once).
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
        int index = -1, count = 0;
        for (int i = 0; inputs.isArray() && i < inputs.size(); ++i)
        {
            // Wine's own sequencer clients are no ports of its WinMM.
            if (inputs[i].toString().startsWith ("WINE ALSA"))
                continue;
            if (inputs[i].toString() == portName)
                index = count;
            ++count;
        }
        ASSERT_GE (index, 0) << portName << " is not among " << ports;

        // A right click on the list gives it the keyboard focus without opening its menu (under Wine the
        // menu does not take the keys, and Escape would cancel the chooser); the arrow keys then move
        // its selection one port at a time.
        const auto bounds = AppSession::getWindowGeometry (chooser);
        activate (chooser);
        AppSession::run ({ "xdotool", "mousemove", juce::String (bounds.getCentreX()),
                           juce::String (bounds.getY() + bounds.getHeight() / 2 - 12), "click", "3" }, windowTimeoutMs);
        AppSession::run ({ "sleep", "1" });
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

    // Starts the editor with its MIDI log.
    void startEditor (EditorRun& run, const juce::File& log)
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
    }

    // Starts the editor, Connects to the far side's port (only surfaces are offered, so it comes first
    // and is selected) and sends the mode's map: the log holds what dump prints for the model the port
    // names.
    void startConnectAndSendData (EditorRun& run, const juce::File& log)
    {
        ASSERT_NO_FATAL_FAILURE (startEditor (run, log));
        const auto window = run.window;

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

        // One line for each run of the editor, in order.
        if (const auto file = env ("OMRO_USB_EXIT_STATUS"); file.isNotEmpty())
        {
            juce::File (file).appendText (juce::String (*status) + "\n");
            juce::File (file + ".stderr").appendText (run.session.getErrorOutput (run.pid));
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

namespace
{
    const juce::String upgradePort ("Vexlar firmware upgrade MIDI 1");

    // The wizard, opened from the editor's Firmware Upgrade button past the start warning.
    struct Wizard
    {
        juce::String window;

        void clickStep (int step) const     { const auto p = stepButton (step); clickAt (window, p.x, p.y); }

        bool titleBecomes (const juce::String& title) const
        {
            return AppSession::waitUntil ([&] { return AppSession::getWindowName (window) == title; }, windowTimeoutMs);
        }

        // Which step buttons look enabled: a disabled one has the face of Upgrade, which is disabled
        // until an image is loaded.
        juce::String enabledSteps() const
        {
            const auto shot = screenshot (window);
            const int x0 = 514 / 2 - 240;
            auto face = [&] (int step) { return shot.getPixelAt (x0 + 96 * step + 45, 92 + 2); };
            juce::String enabled;

            for (int step = 0; step < 4; ++step)
                enabled << (face (step) != face (4) ? "1" : "0");

            return enabled;
        }
    };

    void openWizard (const juce::String& mainWindow, Wizard& wizard)
    {
        clickAt (mainWindow, firmwareUpgradeX, commandRowY);
        const auto warning = waitForWindow ("Firmware Upgrader about to start");
        ASSERT_TRUE (warning.isNotEmpty());
        activate (warning);
        typeKey ("Return");

        wizard.window = waitForWindow ("Firmware Upgrade");
        ASSERT_TRUE (wizard.window.isNotEmpty());
    }

    // Connect on PORT, which names the product TITLE ends with.
    void connectInWizard (const Wizard& wizard, const juce::String& port, const juce::String& title)
    {
        juce::String deviceChooser;
        for (int attempt = 0; attempt < 3 && deviceChooser.isEmpty(); ++attempt)
        {
            wizard.clickStep (0);
            deviceChooser = waitForWindow ("Choose Your Vexlar Device", 20000);
        }
        ASSERT_TRUE (deviceChooser.isNotEmpty());
        ASSERT_NO_FATAL_FAILURE (chooseInWizardList (deviceChooser, port));
        ASSERT_TRUE (wizard.titleBecomes (title)) << AppSession::getWindowName (wizard.window);
    }

    // Erase: the request; the far side unplugs and comes back as the upgrade port.
    void eraseInWizard (const Wizard& wizard)
    {
        wizard.clickStep (1);
        ASSERT_TRUE (AppSession::waitUntil ([&]
        {
            const auto ports = AppSession::run ({ env ("OMRO_CLI"), "ports" });
            return ports.contains (upgradePort);
        }, windowTimeoutMs)) << "the device did not come back as " << upgradePort;
    }

    // Activate, on the upgrade port.
    void activateInWizard (const Wizard& wizard)
    {
        wizard.clickStep (2);
        const auto deviceChooser = waitForWindow ("Choose Your Vexlar Device");
        ASSERT_TRUE (deviceChooser.isNotEmpty());
        ASSERT_NO_FATAL_FAILURE (chooseInWizardList (deviceChooser, upgradePort));
        ASSERT_TRUE (waitForWindowToClose (deviceChooser));
    }

    // Load File: the image's path typed into the chooser.
    void loadImageInWizard (const Wizard& wizard)
    {
        wizard.clickStep (3);
        const auto fileChooser = waitForWindow ("Choose The Firmware File");
        ASSERT_TRUE (fileChooser.isNotEmpty()) << "Activate did not enable Load File"
            << (AppSession::findWindows ("Midi Device").isEmpty() ? "" : ": the upgrade ports did not open");
        activate (fileChooser);
        const auto windowClass = AppSession::run ({ "xprop", "-id", fileChooser, "WM_CLASS" });
        // GTK's dialog (zenity) under emulation may take the keys before its location box is up: the
        // path is typed again there when Return did not close it.
        const auto gtk = ! windowClass.containsIgnoreCase ("omro");
        auto typePath = [&]
        {
            activate (fileChooser);
            if (gtk)
                typeKey ("ctrl+l");
            AppSession::run ({ "xdotool", "type", "--delay", "20", env ("OMRO_USB_IMAGE") }, windowTimeoutMs);
        };

        if (windowClass.containsIgnoreCase ("omro.exe"))
        {
            // Windows' own dialog (Wine's) opens with the keyboard in its file name box.
        }
        else if (! gtk)
        {
            const auto bounds = AppSession::getWindowGeometry (fileChooser);
            clickOnScreen (bounds.getCentreX(), bounds.getBottom() - 62);
        }
        typePath();
        for (int attempt = 0; attempt < 4 && ! waitForWindowToClose (fileChooser, attempt == 0 ? 0 : 8000); ++attempt)
        {
            if (gtk && attempt >= 2)
                typePath();
            activate (fileChooser);
            typeKey ("Return");
        }
        ASSERT_TRUE (waitForWindowToClose (fileChooser));
        EXPECT_TRUE (AppSession::findWindows ("Load File").isEmpty()) << "the image was refused";
    }

    // Upgrade, its success box closed, then the wizard closed.
    void upgradeInWizard (const Wizard& wizard)
    {
        wizard.clickStep (4);
        const auto success = waitForWindow ("Firmware Upgrade Success", 180000);
        ASSERT_TRUE (success.isNotEmpty()) << (AppSession::findWindows ("Firmware Upgrade Error").isEmpty() ? "no result box" : "the upgrade failed");
        activate (success);
        typeKey ("Return");
        ASSERT_TRUE (waitForWindowToClose (success));

        activate (wizard.window);
        typeKey ("Escape");
        ASSERT_TRUE (waitForWindowToClose (wizard.window));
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
    ASSERT_NO_FATAL_FAILURE (startConnectAndSendData (run, log));
    ASSERT_NO_FATAL_FAILURE (touchSelectsItsControl (run, log));

    // The wizard's five steps with a local image.
    Wizard wizard;
    ASSERT_NO_FATAL_FAILURE (openWizard (run.window, wizard));
    ASSERT_NO_FATAL_FAILURE (connectInWizard (wizard, env ("OMRO_USB_PORT"), "Firmware Upgrade: ZentrolaPro X"));

    activate (wizard.window);
    typeKey ("m");
    ASSERT_TRUE (wizard.titleBecomes ("Firmware Upgrade [M]"));

    ASSERT_NO_FATAL_FAILURE (eraseInWizard (wizard));
    ASSERT_NO_FATAL_FAILURE (activateInWizard (wizard));
    ASSERT_NO_FATAL_FAILURE (loadImageInWizard (wizard));
    ASSERT_NO_FATAL_FAILURE (upgradeInWizard (wizard));
    quitEditor (run);
}

// The wizard's upgrade for a MIDI system whose port list in a running program does not follow a device
// that re-enumerates (Wine's WinMM): in the first run Erase puts the device in its upgrade mode, whose
// port the running editor cannot offer, so Activate refuses what it does offer; in a second run, with T,
// Connect on the upgrade port takes the product the wizard was opened for, and the upgrade runs there.
TEST (UsbEditor, theWizardsUpgradeInTwoRunsForAPortListMadeOnce)
{
    WindowManager windowManager;
    ASSERT_TRUE (windowManager.isAvailable()) << "openbox is needed";
    const juce::File log (env ("OMRO_USB_LOG"));

    {
        EditorRun run;
        ASSERT_NO_FATAL_FAILURE (startConnectAndSendData (run, log));
        Wizard wizard;
        ASSERT_NO_FATAL_FAILURE (openWizard (run.window, wizard));
        ASSERT_NO_FATAL_FAILURE (connectInWizard (wizard, env ("OMRO_USB_PORT"), "Firmware Upgrade: ZentrolaPro X"));
        ASSERT_NO_FATAL_FAILURE (eraseInWizard (wizard));

        // The chooser offers the ports of the editor's start, the upgrade port not among them.
        wizard.clickStep (2);
        const auto deviceChooser = waitForWindow ("Choose Your Vexlar Device");
        ASSERT_TRUE (deviceChooser.isNotEmpty());
        clickFromBottomRight (deviceChooser, 160, 25);
        const auto refusal = waitForWindow ("Step 3", 30000);
        ASSERT_TRUE (refusal.isNotEmpty()) << "Activate on a port of the editor's start did not refuse it"
            << (AppSession::findWindows ("Midi Device").isEmpty() ? "" : " (it tried to open it)");
        activate (refusal);
        typeKey ("Return");
        ASSERT_TRUE (waitForWindowToClose (refusal));

        // Back where Activate can be tried again or the run started anew; nothing to load or upload.
        EXPECT_TRUE (AppSession::waitUntil ([&] { return wizard.enabledSteps() == "1110"; }, windowTimeoutMs))
            << "enabled steps " << wizard.enabledSteps();
        EXPECT_EQ (AppSession::getWindowName (wizard.window), "Firmware Upgrade: ZentrolaPro X");

        // Closing in the upgrade mode asks first.
        activate (wizard.window);
        typeKey ("Escape");
        const auto question = waitForWindow ("Firmware Upgrade");
        ASSERT_TRUE (question.isNotEmpty()) << "closing after Erase did not ask";
        activate (question);
        typeKey ("Return");
        ASSERT_TRUE (waitForWindowToClose (wizard.window));
        quitEditor (run);
    }

    ASSERT_TRUE (AppSession::run ({ env ("OMRO_CLI"), "ports" }).contains (upgradePort)) << "the device left its upgrade mode";

    {
        EditorRun run;
        ASSERT_NO_FATAL_FAILURE (startEditor (run, log));
        Wizard wizard;
        ASSERT_NO_FATAL_FAILURE (openWizard (run.window, wizard));
        activate (wizard.window);
        typeKey ("t");
        ASSERT_TRUE (wizard.titleBecomes ("Firmware Upgrade."));
        ASSERT_NO_FATAL_FAILURE (connectInWizard (wizard, upgradePort, "Firmware Upgrade: ZentrolaPro X"));
        // Connect goes back to the server's releases: the local image is asked for after it.
        activate (wizard.window);
        typeKey ("m");
        ASSERT_TRUE (wizard.titleBecomes ("Firmware Upgrade. [M]"));

        // Activate follows Erase only; the device in its upgrade mode takes no notice of the request.
        wizard.clickStep (1);
        EXPECT_TRUE (AppSession::waitUntil ([&] { return wizard.enabledSteps() == "1110"; }, windowTimeoutMs))
            << "enabled steps after Erase " << wizard.enabledSteps();
        ASSERT_NO_FATAL_FAILURE (activateInWizard (wizard));
        ASSERT_NO_FATAL_FAILURE (loadImageInWizard (wizard));
        ASSERT_NO_FATAL_FAILURE (upgradeInWizard (wizard));
        quitEditor (run);
    }
}
