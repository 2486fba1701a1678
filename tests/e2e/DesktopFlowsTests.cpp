#include "e2e/AppSession.h"
#include "e2e/XvfbServer.h"
#include "model/MappingTree.h"
#include "ui/MappingFolder.h"

#include <juce_data_structures/juce_data_structures.h>
#include <gtest/gtest.h>
#include <cstdlib>

using omro::test::AppSession;
using omro::test::WindowManager;

namespace
{
    constexpr int timeoutMs = 10000;
    constexpr int exitTimeoutMs = 15000;
    // A start on a busy machine, as AppSession::waitForMainWindow allows it.
    constexpr int startTimeoutMs = 40000;
    // The first start of the chooser program loads a browser engine.
    constexpr int chooserTimeoutMs = 30000;

    juce::String waitForWindow (const juce::String& title, int waitMs = timeoutMs)
    {
        juce::StringArray found;
        AppSession::waitUntil ([&] { found = AppSession::findWindows (title); return found.size() == 1; }, waitMs);
        return found.size() == 1 ? found[0] : juce::String();
    }

    bool waitForWindowToClose (const juce::String& title)
    {
        return AppSession::waitUntil ([&] { return AppSession::findWindows (title).isEmpty(); }, timeoutMs);
    }

    // As a user's keyboard does: the window is brought to the front and focused, the keys go to whatever
    // has the focus.
    void typeInto (const juce::String& windowId, const juce::String& keys)
    {
        AppSession::activate (windowId);
        AppSession::run ({ "xdotool", "key", "--delay", "50", keys });
    }

    // A click at a point of the main panel (its own units), wherever and at whatever scale the window is.
    void clickContent (const juce::String& windowId, int x, int y, float scale = 1.0f)
    {
        const auto bounds = AppSession::getWindowGeometry (windowId);
        AppSession::run ({ "xdotool", "mousemove", "--sync", juce::String (bounds.getX() + juce::roundToInt ((float) x * scale)),
                           juce::String (bounds.getY() + juce::roundToInt ((float) y * scale)), "click", "1" });
    }

    // Points of the main panel.
    const juce::Point<int> rec1 { 49, 66 + 160 + 12 }, modeBox { 145, 616 }, messageBox { 655, 616 }, connect { 390, 648 },
                           sendData { 496, 648 }, loadFile { 602, 648 }, saveFile { 708, 648 };

    // Switches to User Defined (MCP) and moves REC 1 to the next note: a change of the map.
    void editAControl (const juce::String& window)
    {
        AppSession::activate (window);
        clickContent (window, modeBox.x, modeBox.y);
        juce::Thread::sleep (300);
        AppSession::run ({ "xdotool", "key", "--delay", "50", "Down", "Down", "Down", "Return" });
        juce::Thread::sleep (300);
        clickContent (window, rec1.x, rec1.y);
        clickContent (window, messageBox.x, messageBox.y);
        juce::Thread::sleep (300);
        AppSession::run ({ "xdotool", "key", "--delay", "50", "Down", "Return" });
        juce::Thread::sleep (300);
    }

    bool hasZenity() { return juce::File ("/usr/bin/zenity").existsAsFile(); }

    // Clicks a command that opens a file chooser until the chooser shows: on a busy machine its program
    // takes long to start, and a click meanwhile is ignored, as the editor takes no clicks then.
    juce::String clickForChooser (const juce::String& window, juce::Point<int> command, const juce::String& title)
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            clickContent (window, command.x, command.y);

            if (const auto chooser = waitForWindow (title, chooserTimeoutMs / 2); chooser.isNotEmpty())
                return chooser;
        }

        return {};
    }

    // Saves through the file chooser, typing the whole path into its name field as a user may. A chooser
    // that was not yet ready for keys stays open, and the name is typed again.
    void saveAs (const juce::String& window, const juce::File& file)
    {
        const auto chooser = clickForChooser (window, saveFile, "Save Mapping");
        ASSERT_TRUE (chooser.isNotEmpty()) << "no file chooser";

        for (int attempt = 0; attempt < 3 && AppSession::findWindows ("Save Mapping").size() == 1; ++attempt)
        {
            AppSession::activate (chooser);
            juce::Thread::sleep (1500);
            AppSession::run ({ "xdotool", "key", "ctrl+a" });
            AppSession::run ({ "xdotool", "type", "--delay", "30", file.getFullPathName() });
            AppSession::run ({ "xdotool", "key", "Return" });
            AppSession::waitUntil ([] { return AppSession::findWindows ("Save Mapping").isEmpty(); }, 5000);
        }

        ASSERT_TRUE (waitForWindowToClose ("Save Mapping"));
    }

    // An X server of its own with a small screen, used by the processes this test starts while it exists.
    class SmallScreen
    {
    public:
        SmallScreen (int width, int height) : server (width, height)
        {
            if (! isAvailable())
                return;

            previousDisplay = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});
            setenv ("DISPLAY", server.getDisplay().toRawUTF8(), 1);
        }

        ~SmallScreen()
        {
            if (isAvailable())
                setenv ("DISPLAY", previousDisplay.toRawUTF8(), 1);
        }

        bool isAvailable() const { return server.getDisplay().isNotEmpty(); }

    private:
        omro::test::XvfbServer server;
        juce::String previousDisplay;
    };

    // The window with the frame and title bar the window manager put around it.
    juce::Rectangle<int> frameOf (const juce::String& windowId)
    {
        const auto client = AppSession::getWindowGeometry (windowId);
        auto extents = juce::StringArray::fromTokens (AppSession::run ({ "xprop", "-id", windowId, "_NET_FRAME_EXTENTS" })
                                                          .fromFirstOccurrenceOf ("=", false, false), ",", {});

        if (extents.size() != 4)
            return {};

        return { client.getX() - extents[0].getIntValue(), client.getY() - extents[2].getIntValue(),
                 client.getWidth() + extents[0].getIntValue() + extents[1].getIntValue(),
                 client.getHeight() + extents[2].getIntValue() + extents[3].getIntValue() };
    }
}

namespace
{
    // One window manager for the flows on the test's own screen: one that starts while another is
    // still leaving finds the screen taken.
    class DesktopFlows : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()    { windowManager = std::make_unique<WindowManager>(); }
        static void TearDownTestSuite() { windowManager.reset(); }

        void SetUp() override { ASSERT_TRUE (windowManager->isAvailable()); }

        // The editor started, its window managed, in front and focused.
        static juce::String startEditor (AppSession& session, pid_t& pid)
        {
            pid = session.launch();

            if (pid <= 0)
                return {};

            const auto window = AppSession::waitForMainWindow();

            if (window.isNotEmpty())
                AppSession::activate (window);

            return window;
        }

        static inline std::unique_ptr<WindowManager> windowManager;
    };
}

TEST_F (DesktopFlows, TheIKeyWorksRightAfterStartWithoutAClick)
{
    AppSession session;
    const auto pid = session.launch();
    ASSERT_GT (pid, 0);
    const auto window = AppSession::waitForMainWindow();
    ASSERT_TRUE (window.isNotEmpty());

    typeInto (window, "i");
    const auto box = waitForWindow ("System Infomation:");
    ASSERT_TRUE (box.isNotEmpty()) << "I did not reach the panel";

    AppSession::pressKey (box, "Return");
    EXPECT_TRUE (waitForWindowToClose ("System Infomation:"));

    // Back in the editor the keys still reach it: nothing changed, so Escape quits at once.
    AppSession::pressKey (window, "Escape");
    EXPECT_EQ (session.waitForExit (pid, exitTimeoutMs), std::optional<int> (0));
}

TEST (SmallScreen, OnA1024By600ScreenTheWholeWindowIsOnTheScreenAndSendDataCanBeClicked)
{
    SmallScreen screen (1024, 600);
    ASSERT_TRUE (screen.isAvailable()) << "no X server for a small screen";
    WindowManager windowManager;
    ASSERT_TRUE (windowManager.isAvailable());

    AppSession session;
    const auto pid = session.launch();
    ASSERT_GT (pid, 0);
    const auto window = AppSession::waitForMainWindow();
    ASSERT_TRUE (window.isNotEmpty());
    AppSession::activate (window);

    // Measured once the window manager has framed it and the editor has given it its size.
    juce::Rectangle<int> frame;
    ASSERT_TRUE (AppSession::waitUntil ([&]
    {
        frame = frameOf (window);
        return ! frame.isEmpty() && AppSession::getWindowGeometry (window).getWidth() > 500;
    }, timeoutMs));
    EXPECT_TRUE (juce::Rectangle<int> (0, 0, 1024, 600).contains (frame)) << frame.toString();

    // Scaled as a whole: the proportions stay.
    const auto client = AppSession::getWindowGeometry (window);
    const auto scale = (float) client.getWidth() / 1010.0f;
    EXPECT_LT (scale, 1.0f);
    EXPECT_NEAR ((float) client.getHeight(), 670.0f * scale, 2.0f);

    clickContent (window, sendData.x, sendData.y, scale);
    const auto box = waitForWindow ("Send Mapping");
    ASSERT_TRUE (box.isNotEmpty()) << "Send Data did not react";
    AppSession::pressKey (box, "Return");
    ASSERT_TRUE (waitForWindowToClose ("Send Mapping"));

    // The system report, taller than this screen at its natural size, fits it too.
    typeInto (window, "i");
    const auto report = waitForWindow ("System Infomation:");
    ASSERT_TRUE (report.isNotEmpty());
    auto reportBounds = frameOf (report);

    if (reportBounds.isEmpty())
        reportBounds = AppSession::getWindowGeometry (report);

    EXPECT_TRUE (juce::Rectangle<int> (0, 0, 1024, 600).contains (reportBounds)) << reportBounds.toString();
    AppSession::pressKey (report, "Return");
    ASSERT_TRUE (waitForWindowToClose ("System Infomation:"));

    AppSession::pressKey (window, "Escape");
    EXPECT_EQ (session.waitForExit (pid, exitTimeoutMs), std::optional<int> (0));
}

TEST_F (DesktopFlows, WhileTheLoadFileChooserIsOpenTheEditorTakesNoClicksOrKeys)
{
    if (! hasZenity())
        GTEST_SKIP() << "zenity is needed for the chooser that runs beside the editor";

    AppSession session;
    pid_t pid = -1;
    const auto window = startEditor (session, pid);
    ASSERT_TRUE (window.isNotEmpty());

    const auto chooser = clickForChooser (window, loadFile, "Load Mapping");
    ASSERT_TRUE (chooser.isNotEmpty());

    // A click on Save File and Escape in the editor's window do nothing while the chooser runs.
    clickContent (window, saveFile.x, saveFile.y);
    AppSession::pressKey (window, "Escape");
    juce::Thread::sleep (1500);
    EXPECT_TRUE (AppSession::findWindows ("Save Mapping").isEmpty());
    EXPECT_TRUE (session.isRunning (pid));
    EXPECT_EQ (AppSession::findWindows ("Load Mapping").size(), 1);

    typeInto (chooser, "Escape");
    ASSERT_TRUE (waitForWindowToClose ("Load Mapping"));
    juce::Thread::sleep (500);
    EXPECT_TRUE (AppSession::findWindows ("Save Mapping").isEmpty());
    EXPECT_TRUE (session.isRunning (pid));

    AppSession::pressKey (window, "Escape");
    EXPECT_EQ (session.waitForExit (pid, exitTimeoutMs), std::optional<int> (0));
}

TEST_F (DesktopFlows, ASaveAsMymapWritesMymapDotOmro)
{
    if (! hasZenity())
        GTEST_SKIP() << "zenity is needed to type a name into the chooser";

    AppSession session;
    pid_t pid = -1;
    const auto window = startEditor (session, pid);
    ASSERT_TRUE (window.isNotEmpty());

    const auto folder = session.getSettingsFolder().getSiblingFile ("maps");
    ASSERT_TRUE (folder.createDirectory());
    saveAs (window, folder.getChildFile ("mymap"));

    EXPECT_TRUE (AppSession::waitUntil ([&] { return folder.getChildFile ("mymap.omro").existsAsFile(); }, timeoutMs));
    EXPECT_FALSE (folder.getChildFile ("mymap").exists());

    AppSession::pressKey (window, "Escape");
    EXPECT_EQ (session.waitForExit (pid, exitTimeoutMs), std::optional<int> (0));
}

TEST_F (DesktopFlows, EscapeAfterAnEditAsksDiscardQuitsAndAfterASaveItQuitsAtOnce)
{
    const juce::String question = "Unsaved Mapping";

    {
        AppSession session;
        pid_t pid = -1;
        const auto window = startEditor (session, pid);
        ASSERT_TRUE (window.isNotEmpty());

        editAControl (window);
        AppSession::pressKey (window, "Escape");
        const auto box = waitForWindow (question);
        ASSERT_TRUE (box.isNotEmpty()) << "Escape did not ask";
        EXPECT_TRUE (session.isRunning (pid));

        // Save, Discard and Cancel side by side along the bottom: Discard in the middle.
        const auto bounds = AppSession::getWindowGeometry (box);
        AppSession::run ({ "xdotool", "mousemove", "--sync", juce::String (bounds.getCentreX()), juce::String (bounds.getBottom() - 36),
                           "click", "1" });
        EXPECT_EQ (session.waitForExit (pid, exitTimeoutMs), std::optional<int> (0));
    }

    if (! hasZenity())
        GTEST_SKIP() << "zenity is needed to type a name into the chooser";

    AppSession session;
    pid_t pid = -1;
    const auto window = startEditor (session, pid);
    ASSERT_TRUE (window.isNotEmpty());

    editAControl (window);
    const auto file = session.getSettingsFolder().getSiblingFile ("edited.omro");
    saveAs (window, file);
    ASSERT_TRUE (AppSession::waitUntil ([&] { return file.existsAsFile(); }, timeoutMs));

    AppSession::pressKey (window, "Escape");
    EXPECT_EQ (session.waitForExit (pid, exitTimeoutMs), std::optional<int> (0));
    EXPECT_TRUE (AppSession::findWindows (question).isEmpty());
}

TEST_F (DesktopFlows, AnEditResetAndUndoneIsWhatSendDataSends)
{
    const auto cli = juce::SystemStats::getEnvironmentVariable ("OMRO_CLI", {});
    ASSERT_TRUE (cli.isNotEmpty()) << "OMRO_CLI is not set";

    AppSession session;
    const auto log = session.getSessionFile ("midi.log");
    const auto pid = session.launch ({ "--simulate", "--midi-log", log.getFullPathName() });
    ASSERT_GT (pid, 0);
    const auto window = waitForWindow (AppSession::mainWindowTitle + " (simulated devices)", startTimeoutMs);
    ASSERT_TRUE (window.isNotEmpty());
    AppSession::activate (window);

    // REC 1 of User Defined (MCP) moves from note 0 to note 1; R throws that away, Ctrl+Z brings it back.
    editAControl (window);
    AppSession::pressKey (window, "r");
    AppSession::pressKey (window, "ctrl+z");

    clickContent (window, connect.x, connect.y);
    const auto chooser = waitForWindow ("Select your device");
    ASSERT_TRUE (chooser.isNotEmpty());
    AppSession::pressKey (chooser, "Return");
    ASSERT_TRUE (waitForWindowToClose ("Select your device"));

    clickContent (window, sendData.x, sendData.y);
    const auto box = waitForWindow ("Send Mapping");
    ASSERT_TRUE (box.isNotEmpty());
    AppSession::pressKey (box, "Return");
    ASSERT_TRUE (waitForWindowToClose ("Send Mapping"));

    // The edited map, as a file for omro-cli.
    omro::MappingTree edited (omro::userDefinedMode);
    edited.findControl (1).setProperty (omro::ids::value, 1, nullptr);
    const auto file = session.getSessionFile ("edited.omro");
    ASSERT_TRUE (edited.createXml()->writeTo (file));
    const auto dump = AppSession::run ({ cli, "dump", file.getFullPathName() });
    ASSERT_TRUE (dump.isNotEmpty());

    juce::StringArray expected;
    for (const auto& line : juce::StringArray::fromLines (dump.trimEnd()))
        expected.add ("OUT " + line);

    juce::StringArray sent;
    for (const auto& line : juce::StringArray::fromLines (log.loadFileAsString().trimEnd()))
        if (line.startsWith ("OUT "))
            sent.add (line);

    EXPECT_EQ (sent, expected);

    // Sending is not saving: Escape asks, and Discard (D) quits.
    AppSession::pressKey (window, "Escape");
    const auto question = waitForWindow ("Unsaved Mapping");
    ASSERT_TRUE (question.isNotEmpty());
    typeInto (question, "d");
    EXPECT_EQ (session.waitForExit (pid, exitTimeoutMs), std::optional<int> (0));
}

namespace
{
    // Connect to the simulated surface chosen first, then Send Data; true once its "Done!" box is closed.
    bool connectAndSendData (const juce::String& window)
    {
        clickContent (window, connect.x, connect.y);
        const auto chooser = waitForWindow ("Select your device");

        if (chooser.isEmpty())
            return false;

        AppSession::pressKey (chooser, "Return");

        if (! waitForWindowToClose ("Select your device"))
            return false;

        clickContent (window, sendData.x, sendData.y);
        const auto box = waitForWindow ("Send Mapping");

        if (box.isEmpty())
            return false;

        AppSession::pressKey (box, "Return");
        return waitForWindowToClose ("Send Mapping");
    }

    // Picks a file in the open chooser (zenity, GTK's dialog) as a user does, by typing its path into the
    // location box; true once the chooser has gone. A first Return may only take the completion the box
    // offers, and a chooser not yet ready for keys gets the path again.
    bool openInChooser (const juce::String& chooser, const juce::File& file)
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            AppSession::activate (chooser);
            juce::Thread::sleep (1500);
            AppSession::run ({ "xdotool", "key", "ctrl+l" });
            AppSession::run ({ "xdotool", "key", "ctrl+a" });
            AppSession::run ({ "xdotool", "type", "--delay", "30", file.getFullPathName() });

            for (int press = 0; press < 2; ++press)
            {
                AppSession::run ({ "xdotool", "key", "Return" });

                if (AppSession::waitUntil ([&] { return ! AppSession::findWindows ("Load Mapping").contains (chooser); }, 3000))
                    return true;
            }
        }

        return false;
    }

    int valueOfControl1 (const juce::XmlElement& map)
    {
        if (auto* controls = map.getChildByName ("controls"))
            for (auto* control : controls->getChildWithTagNameIterator ("control"))
                if (control->getIntAttribute ("id") == 1)
                    return control->getIntAttribute ("value", -1);

        return -1;
    }
}

TEST_F (DesktopFlows, SendingIsNotSavingEscapeAfterAnEditThatWasSentStillAsks)
{
    AppSession session;
    const auto pid = session.launch ({ "--simulate" });
    ASSERT_GT (pid, 0);
    const auto window = waitForWindow (AppSession::mainWindowTitle + " (simulated devices)", startTimeoutMs);
    ASSERT_TRUE (window.isNotEmpty());
    AppSession::activate (window);

    // REC 1 of User Defined (MCP) changed, sent into the simulated surface, and saved nowhere.
    editAControl (window);
    ASSERT_TRUE (connectAndSendData (window));

    AppSession::pressKey (window, "Escape");
    const auto question = waitForWindow ("Unsaved Mapping");
    ASSERT_TRUE (question.isNotEmpty()) << "Escape after Send Data quit without asking: the edit is lost";
    EXPECT_TRUE (session.isRunning (pid));

    // Cancel (Escape) stays; a second Escape asks again, and Discard (D) quits.
    typeInto (question, "Escape");
    ASSERT_TRUE (waitForWindowToClose ("Unsaved Mapping"));
    juce::Thread::sleep (500);
    EXPECT_TRUE (session.isRunning (pid));

    AppSession::pressKey (window, "Escape");
    const auto again = waitForWindow ("Unsaved Mapping");
    ASSERT_TRUE (again.isNotEmpty());
    typeInto (again, "d");
    EXPECT_EQ (session.waitForExit (pid, exitTimeoutMs), std::optional<int> (0));
}

TEST_F (DesktopFlows, LoadFileAsksAboutTheMapOfTheChosenFilesModeOnceTheFileIsChosen)
{
    if (! hasZenity())
        GTEST_SKIP() << "zenity is needed to choose a file";

    AppSession session;

    // The folder last used holds a User Defined (MCP) file whose REC 1 sends note 42.
    const auto folder = session.getFolder().getChildFile ("maps");
    ASSERT_TRUE (folder.createDirectory());
    const auto userFile = folder.getChildFile ("user.omro");
    omro::MappingTree userMap (omro::userDefinedMode);
    userMap.findControl (1).setProperty (omro::ids::value, 42, nullptr);
    ASSERT_TRUE (userMap.createXml()->writeTo (userFile));
    ASSERT_TRUE (session.getSettingsFolder().getChildFile (omro::MappingFolder::storeFileName)
                     .replaceWithText (folder.getFullPathName() + "\n"));

    pid_t pid = -1;
    const auto window = startEditor (session, pid);
    ASSERT_TRUE (window.isNotEmpty());

    // REC 1 of User Defined (MCP) changed, then MCP shown, whose map is as it was.
    editAControl (window);
    clickContent (window, modeBox.x, modeBox.y);
    juce::Thread::sleep (300);
    AppSession::run ({ "xdotool", "key", "--delay", "50", "Up", "Up", "Up", "Return" });
    juce::Thread::sleep (300);

    // The chooser first; the question comes once the file is chosen, about the map that file replaces.
    const auto chooser = clickForChooser (window, loadFile, "Load Mapping");
    ASSERT_TRUE (chooser.isNotEmpty()) << "Load File opened no chooser";
    ASSERT_TRUE (openInChooser (chooser, userFile));

    const auto question = waitForWindow ("Unsaved Mapping");
    ASSERT_TRUE (question.isNotEmpty()) << "the User Defined file replaced the changed User Defined map without a question";

    // Save (S): the chooser proposes the mode of the chosen file by name, in the folder last used, and
    // Return takes it. What it writes is the changed User Defined map.
    typeInto (question, "s");
    const auto saveChooser = waitForWindow ("Save Mapping", chooserTimeoutMs);
    ASSERT_TRUE (saveChooser.isNotEmpty()) << "Save did not open the save chooser";

    for (int attempt = 0; attempt < 3 && AppSession::findWindows ("Save Mapping").contains (saveChooser); ++attempt)
    {
        AppSession::activate (saveChooser);
        juce::Thread::sleep (1500);
        AppSession::run ({ "xdotool", "key", "Return" });
        AppSession::waitUntil ([&] { return ! AppSession::findWindows ("Save Mapping").contains (saveChooser); }, 5000);
    }

    const auto saved = folder.getChildFile ("User Defined (MCP).omro");
    ASSERT_TRUE (AppSession::waitUntil ([&] { return saved.existsAsFile(); }, timeoutMs))
        << "no " << saved.getFileName() << " in " << folder.getFullPathName();
    const auto savedXml = juce::parseXML (saved);
    ASSERT_NE (savedXml, nullptr);
    EXPECT_EQ (savedXml->getStringAttribute ("mode"), "user-defined");
    EXPECT_EQ (valueOfControl1 (*savedXml), 1) << "not the changed map";

    // Then the file was loaded: nothing is left to ask about, and the settings hold the file's map.
    AppSession::pressKey (window, "Escape");
    EXPECT_EQ (session.waitForExit (pid, exitTimeoutMs), std::optional<int> (0));
    EXPECT_TRUE (AppSession::findWindows ("Unsaved Mapping").isEmpty());

    const auto modes = session.getModesWrittenAtExit();
    ASSERT_TRUE (modes.isValid());
    EXPECT_EQ (modes[omro::ids::current].toString(), "user-defined");

    if (auto xml = modes.getChildWithProperty (omro::ids::mode, "user-defined").createXml())
        EXPECT_EQ (valueOfControl1 (*xml), 42);
    else
        ADD_FAILURE() << "no User Defined map in the settings";
}

namespace
{
    // Types a full path into an open save chooser and confirms it; true once the chooser has gone. A
    // chooser that was not yet ready for keys stays open, and the name is typed again.
    bool typeIntoChooser (const juce::String& chooser, const juce::File& file)
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            AppSession::activate (chooser);
            juce::Thread::sleep (1500);
            AppSession::run ({ "xdotool", "key", "ctrl+a" });
            AppSession::run ({ "xdotool", "type", "--delay", "30", file.getFullPathName() });
            AppSession::run ({ "xdotool", "key", "Return" });

            if (AppSession::waitUntil ([&] { return ! AppSession::findWindows ("Save Mapping").contains (chooser); }, 5000))
                return true;
        }

        return false;
    }

    // A window of this title other than the given one.
    juce::String waitForOtherWindow (const juce::String& title, const juce::String& other)
    {
        juce::String found;
        AppSession::waitUntil ([&]
        {
            for (const auto& id : AppSession::findWindows (title))
                if (id != other)
                    found = id;

            return found.isNotEmpty();
        }, timeoutMs);
        return found;
    }
}

TEST_F (DesktopFlows, SavingAsKeepOverAnExistingKeepDotOmroAsksFirstAndCancelKeepsTheFile)
{
    if (! hasZenity())
        GTEST_SKIP() << "zenity is needed to type a name into the chooser";

    AppSession session;
    pid_t pid = -1;
    const auto window = startEditor (session, pid);
    ASSERT_TRUE (window.isNotEmpty());

    const auto folder = session.getSettingsFolder().getSiblingFile ("kept");
    ASSERT_TRUE (folder.createDirectory());
    const auto kept = folder.getChildFile ("keep.omro");
    const juce::String before ("<?xml version=\"1.0\"?>\r\n<map mode=\"logic\"/>\r\n");
    ASSERT_TRUE (kept.replaceWithText (before));

    for (const auto replace : { false, true })
    {
        SCOPED_TRACE (replace ? "Replace" : "Cancel");
        const auto chooser = clickForChooser (window, saveFile, "Save Mapping");
        ASSERT_TRUE (chooser.isNotEmpty()) << "no file chooser";
        ASSERT_TRUE (typeIntoChooser (chooser, folder.getChildFile ("keep")));

        const auto question = waitForOtherWindow ("Save Mapping", chooser);
        ASSERT_TRUE (question.isNotEmpty()) << "keep.omro was replaced without a question";
        EXPECT_EQ (kept.loadFileAsString(), before);

        // Replace answers to Return, Cancel to Escape, typed into the question as a keyboard does.
        typeInto (question, replace ? "Return" : "Escape");
        ASSERT_TRUE (waitForWindowToClose ("Save Mapping"));
        EXPECT_TRUE (session.isRunning (pid));

        if (replace)
            EXPECT_TRUE (AppSession::waitUntil ([&] { return kept.loadFileAsString().contains ("mode=\"mackie\""); }, timeoutMs));
        else
            EXPECT_EQ (kept.loadFileAsString(), before);
    }

    EXPECT_FALSE (folder.getChildFile ("keep").exists());
    AppSession::pressKey (window, "Escape");
    EXPECT_EQ (session.waitForExit (pid, exitTimeoutMs), std::optional<int> (0));
}

TEST_F (DesktopFlows, TheKeyboardAloneEditsAControlsTypeAndChannelAndSavesTheMap)
{
    if (! hasZenity())
        GTEST_SKIP() << "zenity is needed to type a name into the chooser";

    AppSession session;
    pid_t pid = -1;
    const auto window = startEditor (session, pid);
    ASSERT_TRUE (window.isNotEmpty());

    // Typed one by one into the focused editor, as a keyboard does.
    auto keys = [&] (const juce::String& typed)
    {
        AppSession::activate (window);

        for (const auto& key : juce::StringArray::fromTokens (typed, false))
        {
            AppSession::run ({ "xdotool", "key", key });
            juce::Thread::sleep (150);
        }

        juce::Thread::sleep (300);
    };

    // Tab: the surface, then Control Mode, three items down to User Defined (MCP).
    keys ("Tab Tab Down Down Down");
    // Back to the surface; the first arrow selects its first control (knob 1), then on to knob 2 and down
    // over Mon 2 to REC 2.
    keys ("shift+Tab Right Right Down Down");
    // Msg Type one item down to CC, Channel two down to 3.
    keys ("Tab Tab Down Tab Down Down");
    // Message, then the commands in their row: Firmware Upgrade, Connect, Send Data, Load File, Save File.
    keys ("Tab Tab Tab Tab Tab Tab Return");

    const auto chooser = waitForWindow ("Save Mapping", chooserTimeoutMs);
    ASSERT_TRUE (chooser.isNotEmpty()) << "Tab and Return did not reach Save File";
    const auto file = session.getSettingsFolder().getSiblingFile ("keyboard.omro");
    ASSERT_TRUE (typeIntoChooser (chooser, file));
    ASSERT_TRUE (AppSession::waitUntil ([&] { return file.existsAsFile(); }, timeoutMs));

    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("mode"), "user-defined");

    auto control = [&] (int id) -> const juce::XmlElement*
    {
        if (auto* controls = xml->getChildByName ("controls"))
            for (auto* c : controls->getChildWithTagNameIterator ("control"))
                if (c->getIntAttribute ("id") == id)
                    return c;

        return nullptr;
    };

    ASSERT_NE (control (2), nullptr);
    EXPECT_EQ (control (2)->getStringAttribute ("type"), "cc");
    EXPECT_EQ (control (2)->getStringAttribute ("chan"), "3");
    ASSERT_NE (control (1), nullptr);
    EXPECT_EQ (control (1)->getStringAttribute ("type"), "note");
    EXPECT_EQ (control (1)->getStringAttribute ("chan"), "1");

    // I and Escape still reach the editor from a focused control.
    keys ("i");
    const auto box = waitForWindow ("System Infomation:");
    ASSERT_TRUE (box.isNotEmpty());
    typeInto (box, "Return");
    ASSERT_TRUE (waitForWindowToClose ("System Infomation:"));

    typeInto (window, "Escape");
    EXPECT_EQ (session.waitForExit (pid, exitTimeoutMs), std::optional<int> (0));
}
