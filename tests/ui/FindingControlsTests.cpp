#include "ui/UiTestSupport.h"
#include "ui/MappingFolder.h"
#include "support/NonRegularFiles.h"
#include "simulation/SimulatedSurface.h"
#include "simulation/VirtualMidiPorts.h"

namespace omro::test
{

namespace
{
    class KnowYourSurface : public ModelTest
    {
    protected:
        static void click (juce::Button& button)
        {
            button.triggerClick();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        }

        MappableButton& control (int id)
        {
            auto* button = findControlButton (panel.content, id);
            jassert (button != nullptr);
            return *button;
        }

        juce::Button& command (const juce::String& text) { return *findButtonWithText (panel.content, text); }

        void selectMode (ControlMode mode)
        {
            panel.content.getControlModeBox().setSelectedItemIndex (mode, juce::sendNotificationSync);
        }

        // Gives control id CC 7 on channel 5 through the message editor, as a user does.
        void sendCc7OnChannel5 (int id) { sendCcOnChannel5 (id, 7); }

        void sendCcOnChannel5 (int id, int cc)
        {
            click (control (id));
            // A button offers Note, CC, Program; every other control CC, Pitch.
            panel.content.getMsgTypeBox().setSelectedId (isButtonControl (id) ? 2 : 1, juce::sendNotificationSync);
            panel.content.getChannelBox().setSelectedId (5, juce::sendNotificationSync);
            panel.content.getMessageBox().setSelectedItemIndex (cc, juce::sendNotificationSync);
        }

        // Runs the message loop until the condition holds; generous, as the machine may be busy.
        static bool waitFor (const std::function<bool()>& condition)
        {
            for (int i = 0; i < 1000 && ! condition(); ++i)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

            return condition();
        }

        Panel panel;
    };
}

// The surface's own input, reached from another thread, selects and flashes on the message thread.
TEST_F (KnowYourSurface, ATouchOfTheConnectedSurfaceSelectsAndFlashesItsControls)
{
    VirtualMidiPorts ports;
    SimulatedSurface surface ("Zentrola Pro X");
    surface.setPauseNeeded (0);
    ports.attach (surface);
    ScopedMidiPorts scopedPorts (ports);
    const TouchInputReleaser releaser { panel.content };
    auto& content = panel.content;

    // Not connected yet: a touch reaches nobody.
    surface.touch (3);
    ports.waitUntilDelivered();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (content.getSelectedControl(), nullptr);

    panel.prompts->dialogResult = 1;
    click (command ("Connect"));
    ASSERT_EQ (content.getSurfaceLink().getTouchListener().getInputName(), "Zentrola Pro X");

    const auto received = surface.getNumMessagesReceived();
    surface.touch (3);
    ASSERT_TRUE (waitFor ([&] { return content.getSelectedControl() == &control (3); }));
    EXPECT_EQ (content.getControlMarks().getFlashingControls(), juce::Array<int> ({ 3 }));
    EXPECT_EQ (content.getMessageBox().getSelectedItemIndex(), 2);   // shown as a click shows it
    EXPECT_EQ (surface.getNumMessagesReceived(), received);           // nothing goes back

    // Two controls with one message: both flash, the first is selected.
    selectMode (userDefinedMode);
    sendCc7OnChannel5 (1);
    sendCc7OnChannel5 (2);
    click (command ("Send Data"));
    ports.waitUntilDelivered();
    ASSERT_TRUE (surface.getLastTransfer().isGood());
    click (control (50));

    surface.touch (2);
    ASSERT_TRUE (waitFor ([&] { return content.getSelectedControl() == &control (1); }));
    EXPECT_EQ (content.getControlMarks().getFlashingControls(), juce::Array<int> ({ 1, 2 }));

    // The flash is brief.
    EXPECT_TRUE (waitFor ([&] { return content.getControlMarks().getFlashingControls().isEmpty(); }));
}

TEST (SurfaceInputs, AreFoundByNameOrElseByProduct)
{
    struct Case { const char* output; juce::StringArray inputs; const char* expected; };

    for (const auto& c : { Case { "Zentrola Pro X", { "Zentrola Pro XS", "Zentrola Pro X" }, "Zentrola Pro X" },
                           // Two inputs of the surface's product: the one of its own name, wherever it is listed.
                           Case { "Zentrola Pro X", { "Zentrola Pro X MIDI 2", "Zentrola Pro X" }, "Zentrola Pro X" },
                           Case { "Zentrola Pro X MIDI 1", { "Other", "Zentrola Pro X MIDI In" }, "Zentrola Pro X MIDI In" },
                           Case { "Zentrola Pro X MIDI 1", { "Zentrola Pro XS MIDI In" }, "" },
                           Case { "Some Synth", { "Some Synth In" }, "" },
                           Case { "", { "" }, "" } })
        EXPECT_EQ (SurfaceTouchListener::findInputFor (c.output, c.inputs), c.expected) << c.output;
}

TEST (SurfaceInputs, TakeTouchesAndLeaveReleases)
{
    using M = juce::MidiMessage;
    struct Case { M message; std::optional<ControlMessage> expected; };

    const Case cases[] {
        { M::noteOn (2, 60, (juce::uint8) 127), ControlMessage { MessageType::note, 2, 60 } },
        { M::noteOn (2, 60, (juce::uint8) 0), std::nullopt },
        { M::noteOff (2, 60), std::nullopt },
        { M::controllerEvent (5, 7, 1), ControlMessage { MessageType::cc, 5, 7 } },
        { M::controllerEvent (5, 7, 0), std::nullopt },
        { M::programChange (4, 3), ControlMessage { MessageType::program, 4, 3 } },
        { M::pitchWheel (9, 100), ControlMessage { MessageType::pitch, 9, 0 } },
        { M::channelPressureChange (1, 5), std::nullopt },
    };

    for (const auto& c : cases)
        EXPECT_EQ (SurfaceTouchListener::touchedMessage (c.message), c.expected) << c.message.getDescription();
}

TEST_F (KnowYourSurface, ControlsThatShareAMessageAreMarkedAndNamed)
{
    auto& content = panel.content;
    auto& marks = content.getControlMarks();
    EXPECT_TRUE (marks.getSharedControls().isEmpty());

    selectMode (userDefinedMode);
    sendCc7OnChannel5 (1);
    sendCc7OnChannel5 (2);
    EXPECT_EQ (marks.getSharedControls(), juce::Array<int> ({ 1, 2 }));
    EXPECT_EQ (content.getSharedWithLabel().getText(), "Also sent by: REC 1");

    click (control (1));
    EXPECT_EQ (content.getSharedWithLabel().getText(), "Also sent by: REC 2");
    click (control (3));
    EXPECT_EQ (content.getSharedWithLabel().getText(), "");

    // The mark is drawn on the picture, over the control.
    const auto mark = marks.getSharedMarkArea (control (2));
    ASSERT_FALSE (mark.isEmpty());
    const auto pixel = content.createComponentSnapshot (content.getLocalBounds()).getPixelAt (mark.getCentreX(), mark.getCentreY());
    EXPECT_EQ (pixel, juce::Colour (ControlMarks::sharedMarkColour));
    EXPECT_TRUE (marks.getSharedMarkArea (control (3)).isEmpty() || ! marks.getSharedControls().contains (3));

    // Send Data still sends, and says how many controls share a message.
    VirtualMidiPorts ports;
    SimulatedSurface surface ("Zentrola Pro X");
    surface.setPauseNeeded (0);
    ports.attach (surface);
    ScopedMidiPorts scopedPorts (ports);
    model().setDeviceName ("Zentrola Pro X");
    click (command ("Send Data"));
    ports.waitUntilDelivered();
    EXPECT_TRUE (surface.getLastTransfer().isGood());
    ASSERT_EQ (panel.prompts->notices.size(), 1u);
    EXPECT_TRUE (panel.prompts->notices[0].message.startsWith ("Done!"));
    EXPECT_TRUE (panel.prompts->notices[0].message.contains ("2 controls share a message")) << panel.prompts->notices[0].message;

    // Mended, the marks go; other modes have maps of their own.
    click (control (2));
    content.getChannelBox().setSelectedId (6, juce::sendNotificationSync);
    EXPECT_TRUE (marks.getSharedControls().isEmpty());
    EXPECT_EQ (content.getSharedWithLabel().getText(), "");
}

// The XS lacks the function keys, the jog wheel and the master fader: what they would send shares
// nothing there, and a touch of it finds nothing.
TEST_F (KnowYourSurface, OnTheXsTheControlsItLacksShareNothingAndAreNotFound)
{
    auto& content = panel.content;
    auto& marks = content.getControlMarks();

    selectMode (userDefinedMode);
    sendCcOnChannel5 (103, 7);      // the jog wheel
    sendCcOnChannel5 (112, 7);      // the master fader
    sendCcOnChannel5 (1, 7);
    sendCcOnChannel5 (80, 8);       // "8>>", alone on CC 8
    ASSERT_EQ (controlsSending (userDefinedMode, model().getCurrentMap(), { MessageType::cc, 5, 7 }), juce::Array<int> ({ 1, 103, 112 }));
    click (control (1));
    EXPECT_EQ (marks.getSharedControls(), juce::Array<int> ({ 1, 103, 112 }));
    EXPECT_EQ (content.getSharedWithLabel().getText(), "Also sent by: Jog wheel, Master fader");

    content.setXSModel (true);
    EXPECT_TRUE (marks.getSharedControls().isEmpty());
    EXPECT_EQ (content.getSharedWithLabel().getText(), "");

    // Send Data to the XS finds nothing to warn of.
    VirtualMidiPorts ports;
    SimulatedSurface surface ("Zentrola Pro XS");
    surface.setPauseNeeded (0);
    ports.attach (surface);
    ScopedMidiPorts scopedPorts (ports);
    model().setDeviceName ("Zentrola Pro XS");
    click (command ("Send Data"));
    ports.waitUntilDelivered();
    EXPECT_TRUE (surface.getLastTransfer().isGood());
    ASSERT_EQ (panel.prompts->notices.size(), 1u);
    EXPECT_EQ (panel.prompts->notices[0].message, "Done!");

    // A touch of what only "8>>" sends selects nothing; one of REC 1's message finds REC 1 alone.
    click (control (2));
    content.getSurfaceLink().touchControl ({ MessageType::cc, 5, 8 });
    EXPECT_EQ (content.getSelectedControl(), &control (2));
    EXPECT_TRUE (marks.getFlashingControls().isEmpty());

    content.getSurfaceLink().touchControl ({ MessageType::cc, 5, 7 });
    EXPECT_EQ (content.getSelectedControl(), &control (1));
    EXPECT_EQ (marks.getFlashingControls(), juce::Array<int> ({ 1 }));

    // Back on the X, they count again.
    content.setXSModel (false);
    EXPECT_EQ (marks.getSharedControls(), juce::Array<int> ({ 1, 103, 112 }));
    content.getSurfaceLink().touchControl ({ MessageType::cc, 5, 8 });
    EXPECT_EQ (content.getSelectedControl(), &control (80));
}

TEST_F (KnowYourSurface, LoadAndSaveStartInTheFolderLastUsed)
{
    const auto folder = temporaryFolder().getChildFile ("maps");
    ASSERT_TRUE (folder.createDirectory());
    auto& prompts = *panel.prompts;
    const auto store = MappingFolder::getStoreFile();
    store.deleteFile();

    // No folder kept yet: Save proposes the mode's name where the system keeps documents.
    prompts.fileToChoose = juce::File();
    click (command ("Save File"));
    ASSERT_EQ (prompts.proposedFiles.size(), 1);
    EXPECT_EQ (prompts.proposedFiles[0].getFileName(), "MCP.omro");
    EXPECT_TRUE (prompts.proposedFiles[0].getParentDirectory().isDirectory());

    prompts.fileToChoose = folder.getChildFile ("mine.omro");
    click (command ("Save File"));
    ASSERT_TRUE (prompts.fileToChoose.existsAsFile());
    EXPECT_EQ (MappingFolder::load(), folder);
    EXPECT_NE (store, ZentrolaProX::getSettingsFile());

    prompts.setStartFolder ({});
    click (command ("Load File"));
    EXPECT_EQ (prompts.getStartFolder(), folder);

    // Save File's chooser too: in this run at the file just saved, in a later run (a new panel, which
    // knows no file yet) in that folder with the mode's name.
    prompts.fileToChoose = juce::File();
    click (command ("Save File"));
    ASSERT_EQ (prompts.proposedFiles.size(), 3);
    EXPECT_EQ (prompts.proposedFiles[2], folder.getChildFile ("mine.omro"));

    {
        Panel later;
        later.prompts->fileToChoose = juce::File();
        click (*findButtonWithText (later.content, "Save File"));
        ASSERT_EQ (later.prompts->proposedFiles.size(), 1);
        EXPECT_EQ (later.prompts->proposedFiles[0], folder.getChildFile ("MCP.omro"));
    }

    // A file that does not load leaves the folder as it was.
    const auto elsewhere = temporaryFolder().getChildFile ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory());
    prompts.fileToChoose = elsewhere.getChildFile ("missing.omro");
    click (command ("Load File"));
    EXPECT_EQ (MappingFolder::load(), folder);

    // A folder that has gone is not offered: the chooser starts in the user's documents (home where there
    // are none), as the first time.
    folder.deleteRecursively();
    const auto systemDocuments = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    const auto documents = systemDocuments.isDirectory() ? systemDocuments
                                                         : juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    EXPECT_EQ (MappingFolder::load(), documents);
    store.deleteFile();
    prompts.fileToChoose = juce::File();
    click (command ("Load File"));
    EXPECT_EQ (prompts.getStartFolder(), documents);

    // A store that is no regular file is not waited on.
    for (const auto& nonRegular : makeNonRegularFiles (temporaryFolder(), "store-"))
    {
        ASSERT_TRUE (store.getParentDirectory().createDirectory());
        ASSERT_TRUE (nonRegular.file.moveFileTo (store)) << nonRegular.what;
        EXPECT_EQ (MappingFolder::load(), documents) << nonRegular.what;
        store.deleteFile();
    }
}

// The folder last used belongs to one user: it goes where the user's own settings file would go, by the
// same rule for XDG_CONFIG_HOME, and never into the working folder.
TEST_F (KnowYourSurface, TheFolderLastUsedIsKeptInTheUsersOwnSettingsFolder)
{
    struct Saved
    {
        explicit Saved (const char* name) : name (name), value (juce::SystemStats::getEnvironmentVariable (name, {})),
                                            wasSet (std::getenv (name) != nullptr) {}
        ~Saved() { if (wasSet) ::setenv (name, value.toRawUTF8(), 1); else ::unsetenv (name); }
        const char* name; juce::String value; bool wasSet;
    };
    struct UsualPlace
    {
        explicit UsualPlace (const juce::File& testsStore) : testsStore (testsStore) { MappingFolder::setStoreFolderOverride ({}); }
        ~UsualPlace() { workingFolder.setAsCurrentWorkingDirectory(); MappingFolder::setStoreFolderOverride (testsStore); }
        const juce::File testsStore;
        const juce::File workingFolder = juce::File::getCurrentWorkingDirectory();
    };
    const Saved configHome ("XDG_CONFIG_HOME"), settingsFolder ("OMRO_SETTINGS_FOLDER");
    const UsualPlace usualPlace (MappingFolder::getStoreFile().getParentDirectory());
    ::unsetenv ("OMRO_SETTINGS_FOLDER");

    const auto work = temporaryFolder().getChildFile ("work");
    ASSERT_TRUE (work.createDirectory());
    ASSERT_TRUE (work.setAsCurrentWorkingDirectory());
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto unwritable = temporaryFolder().getChildFile ("not-a-folder");
    ASSERT_TRUE (unwritable.replaceWithText ("a file where a folder would have to be made"));

    struct Case { const char* configHome; juce::File expectedFolder; };
    const Case cases[] = {
        { "", home.getChildFile (".config/Vexlar/ZentrolaProX") },
        { "relative/config", home.getChildFile (".config/Vexlar/ZentrolaProX") },
        { "~/config", home.getChildFile (".config/Vexlar/ZentrolaProX") },
        { "/somewhere/config", juce::File ("/somewhere/config/Vexlar/ZentrolaProX") },
    };

    for (const auto& c : cases)
    {
        ::setenv ("XDG_CONFIG_HOME", c.configHome, 1);
        const auto store = MappingFolder::getStoreFile();
        EXPECT_EQ (store.getFullPathName(), c.expectedFolder.getChildFile (MappingFolder::storeFileName).getFullPathName())
            << c.configHome;
        EXPECT_EQ (store.getParentDirectory().getFullPathName(),
                   ZentrolaProX::chooseSettingsFile (unwritable.getChildFile ("ZentrolaProX.conf"), c.configHome)
                       .getParentDirectory().getFullPathName())
            << c.configHome;
        EXPECT_FALSE (store.isAChildOf (work)) << c.configHome;
    }

    // OMRO_SETTINGS_FOLDER still moves it, as it moves the settings file.
    ::setenv ("OMRO_SETTINGS_FOLDER", "trial", 1);
    EXPECT_EQ (MappingFolder::getStoreFile(), work.getChildFile ("trial").getChildFile (MappingFolder::storeFileName));
}

} // namespace omro::test
