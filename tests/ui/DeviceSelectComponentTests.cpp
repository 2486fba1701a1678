/*
 * Exercises the dialog that picks a MIDI output by name, with simulated ports in place of real
 * hardware. A test builds a port set and installs it through a ScopedMidiPorts, then creates the
 * chooser, which fills its list during construction, so the ports must be in place first. Where
 * the outcome of the dialog matters, the chooser sits in a modal dialog whose result arrives
 * through the message loop, so the test has to pump messages before reading it. The last test
 * swaps in a port set that reports a missing MIDI system and checks the message in two choosers.
 */
#include "ui/UiTestSupport.h"
#include "ui/DeviceSelectComponent.h"
#include "simulation/VirtualMidiPorts.h"
#include "device/LoggingMidiPorts.h"
#include "ui/wizard/UpgradeDeviceSelectComponent.h"
#include "support/ScratchFolder.h"

namespace omro::test
{

namespace
{
    // A device that only offers output ports of the given names.
    class NamedPorts : public VirtualDevice
    {
    public:
        explicit NamedPorts (juce::StringArray names) : names (std::move (names)) {}
        juce::StringArray getOutputPortNames() const override { return names; }
        juce::StringArray getInputPortNames() const override { return {}; }
        // Incoming messages are dropped because the tests here use only the port names, never the
        // traffic.
        void messageReceived (const juce::String&, const juce::MidiMessage&) override {}

    private:
        juce::StringArray names;
    };

    // Member order matters: scoped is built from ports, so it comes after it and is destroyed
    // before it. The device is attached in the constructor body, after scoped already exists, so a
    // chooser has to be created after the whole struct to see the names.
    struct Ports
    {
        explicit Ports (juce::StringArray names) : device (std::move (names)) { ports.attach (device); }
        VirtualMidiPorts ports;
        NamedPorts device;
        ScopedMidiPorts scoped { ports };
    };

    // Ports that come and go while the dialog is open.
    class ChangingPorts : public VirtualDevice
    {
    public:
        juce::StringArray getOutputPortNames() const override { return names; }
        juce::StringArray getInputPortNames() const override { return {}; }
        void messageReceived (const juce::String&, const juce::MidiMessage&) override {}

        // Public so that a test can change the list after the device is attached; the next refresh
        // of the chooser sees the new names.
        juce::StringArray names;
    };

    // A dialog whose close button ends it with 0, as the framework's launched dialogs do by hiding. It
    // stays off the desktop (hiding a window that was never shown ends nothing); the end-to-end test
    // runs the real one.
    class Dialog : public juce::DialogWindow
    {
    public:
        Dialog() : juce::DialogWindow ("Select your device", juce::Colours::lightgrey, true, false) {}
        void closeButtonPressed() override { exitModalState (0); }
    };

    // The chooser in a modal dialog; the result arrives through the dialog's modal callback.
    struct RunningDialog
    {
        RunningDialog()
        {
            // Non-owned, because the chooser is a member here and the dialog must not delete it;
            // true makes the dialog take the chooser's size.
            dialog.setContentNonOwned (&chooser, true);
            dialog.setVisible (true);
            // The last argument stops JUCE from deleting the dialog when it is dismissed, which
            // would be fatal for a member object. The callback stores the exit code in result.
            dialog.enterModalState (false, juce::ModalCallbackFunction::create ([this] (int r) { result = r; }), false);
        }

        // Ending a modal state only queues its callback, so result stays unchanged until the
        // message loop has run; 50 ms of dispatching delivers it.
        void settle() { juce::MessageManager::getInstance()->runDispatchLoopUntil (50); }

        DeviceSelectComponent chooser;
        Dialog dialog;
        // Stays -1 until the modal callback runs, which keeps "still open" distinct from 0 for
        // Cancel and 1 for Connect.
        int result = -1;
    };
}

TEST (DeviceSelection, RecognisesTheSurfaceByEitherPairOfWords)
{
    struct Case { const char* name; bool matches; };
    // The cases show that case is ignored, that the words may be run together ("zentrolaprox") or
    // apart ("vexlar firmware upgrade midi"), and that one word of a pair is not enough: "Zentrola
    // X" and "Vexlar firmware upgrade" both fail.
    const Case cases[] {
        { "Zentrola Pro X", true },
        { "ZENTROLA PRO XS MIDI 1", true },
        { "zentrolaprox", true },
        { "Vexlar MIDI", true },
        { "vexlar firmware upgrade midi", true },
        { "USB VEXLAR-MiDi 2", true },
        { "Zentrola X", false },
        { "Pro Audio Interface", false },
        { "Vexlar firmware upgrade", false },
        { "Midi Through Port-0", false },
        { "", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (matchesSurfaceName (c.name), c.matches) << c.name;
}

TEST (DeviceSelection, ListsEachMatchingOutputOnceInTheSystemsOrder)
{
    // Eight names go in and three come out. The blank ones, "Midi Through" and the bare "Zentrola"
    // do not match, and the second "Zentrola Pro X" is a repeat. "ZENTROLA PRO X" stays, since
    // repeats are compared with case even though matching ignores it.
    Ports ports ({ "Midi Through", "Zentrola Pro X", "  ", "", "Vexlar MIDI 2", "Zentrola Pro X", "ZENTROLA PRO X", "Zentrola" });

    EXPECT_EQ (getSurfaceOutputNames(), juce::StringArray ({ "Zentrola Pro X", "Vexlar MIDI 2", "ZENTROLA PRO X" }));

    DeviceSelectComponent chooser;
    EXPECT_EQ (chooser.getName(), "DeviceSelectComponent");
    EXPECT_EQ (itemTexts (chooser.getDeviceBox()), getSurfaceOutputNames());
    // Item ids start at 1, as JUCE reserves 0 for no selection, so the first match is preselected.
    EXPECT_EQ (chooser.getDeviceBox().getSelectedId(), 1);
    EXPECT_EQ (chooser.getSelectedDeviceName(), "Zentrola Pro X");

    chooser.getDeviceBox().setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (chooser.getSelectedDeviceName(), "Vexlar MIDI 2");
}

TEST (DeviceSelection, LaysOutItsChildren)
{
    Ports ports ({});
    DeviceSelectComponent chooser;

    // No test code sets a size, so the chooser must size itself in its constructor.
    EXPECT_EQ (chooser.getWidth(), 300);
    EXPECT_EQ (chooser.getHeight(), 200);
    EXPECT_EQ (chooser.getDeviceBox().getBounds(), juce::Rectangle<int> (8, 76, 284, 24));
    // Cancel ends at x = 190 + 100 = 290, 10 short of the 300 width, and Connect ends at 190,
    // exactly where Cancel begins.
    EXPECT_EQ (chooser.getCancelButton().getBounds(), juce::Rectangle<int> (190, 160, 100, 30));
    EXPECT_EQ (chooser.getConnectButton().getBounds(), juce::Rectangle<int> (90, 160, 100, 30));
    EXPECT_EQ (chooser.getCancelButton().getButtonText(), "Cancel");
    EXPECT_EQ (chooser.getConnectButton().getButtonText(), "Connect");
}

TEST (DeviceSelection, ConnectEndsTheDialogWithOneWhenAPortMatches)
{
    Ports ports ({ "Zentrola Pro XS" });
    RunningDialog running;

    running.chooser.buttonClicked (&running.chooser.getConnectButton());
    running.settle();
    EXPECT_EQ (running.result, 1);
    EXPECT_EQ (running.chooser.getSelectedDeviceName(), "Zentrola Pro XS");
}

TEST (DeviceSelection, WithoutAMatchingPortConnectLeavesTheDialogOpenAndCancelEndsItWithZero)
{
    Ports ports ({ "Midi Through" });
    RunningDialog running;
    EXPECT_EQ (running.chooser.getDeviceBox().getNumItems(), 0);
    EXPECT_EQ (running.chooser.getSelectedDeviceName(), "");

    // Calling the handler directly bypasses the button's enabled state, so this checks that the
    // handler itself refuses to connect with an empty list.
    running.chooser.buttonClicked (&running.chooser.getConnectButton());
    running.settle();
    EXPECT_EQ (running.result, -1);
    EXPECT_TRUE (running.dialog.isCurrentlyModal());

    running.chooser.buttonClicked (&running.chooser.getCancelButton());
    running.settle();
    EXPECT_EQ (running.result, 0);
}

TEST (DeviceSelection, OutsideADialogTheButtonsDoNothing)
{
    Ports ports ({ "Zentrola Pro X" });
    DeviceSelectComponent chooser;
    // The chooser has no parent dialog here, so both handlers must cope with finding none to end.
    chooser.buttonClicked (&chooser.getConnectButton());
    chooser.buttonClicked (&chooser.getCancelButton());
    EXPECT_EQ (chooser.getSelectedDeviceName(), "Zentrola Pro X");
}

TEST (DeviceSelection, TheListFollowsPortsThatComeAndGoAndSaysWhenThereIsNone)
{
    VirtualMidiPorts ports;
    ChangingPorts device;
    ports.attach (device);
    ScopedMidiPorts scoped (ports);
    device.names = { "Midi Through" };

    RunningDialog running;
    auto& chooser = running.chooser;

    // Used both before a device appears and after the last one goes, so the two states must look
    // the same.
    auto expectNone = [&]
    {
        EXPECT_TRUE (chooser.getNoDeviceLabel().isVisible());
        EXPECT_EQ (chooser.getNoDeviceLabel().getText(), "No ZentrolaPro X or XS found. Connect the surface by USB; it appears here.");
        EXPECT_FALSE (chooser.getConnectButton().isEnabled());
        EXPECT_FALSE (chooser.getDeviceBox().isVisible());
    };

    expectNone();

    // Plugged in: listed, chosen, and Connect can be pressed.
    device.names = { "Midi Through", "Zentrola Pro X" };
    // Refreshes explicitly, so the test doesn't depend on when the chooser would next look for
    // itself.
    chooser.updateDeviceList();
    EXPECT_FALSE (chooser.getNoDeviceLabel().isVisible());
    EXPECT_TRUE (chooser.getDeviceBox().isVisible());
    EXPECT_TRUE (chooser.getConnectButton().isEnabled());
    EXPECT_EQ (itemTexts (chooser.getDeviceBox()), juce::StringArray ("Zentrola Pro X"));
    EXPECT_EQ (chooser.getSelectedDeviceName(), "Zentrola Pro X");

    // A second one before it: the choice stays with its port.
    device.names = { "Zentrola Pro XS", "Zentrola Pro X" };
    chooser.updateDeviceList();
    EXPECT_EQ (itemTexts (chooser.getDeviceBox()), juce::StringArray ("Zentrola Pro XS", "Zentrola Pro X"));
    // "Zentrola Pro X" moves from first to second place. Keeping the position instead of the name
    // would now select "Zentrola Pro XS".
    EXPECT_EQ (chooser.getSelectedDeviceName(), "Zentrola Pro X");
    EXPECT_EQ (chooser.getDeviceBox().getText(), "Zentrola Pro X");

    // The chosen one unplugged: the one left is chosen.
    device.names = { "Zentrola Pro XS" };
    chooser.updateDeviceList();
    EXPECT_EQ (chooser.getSelectedDeviceName(), "Zentrola Pro XS");

    device.names = {};
    chooser.updateDeviceList();
    expectNone();

    // With nothing to connect to, Connect (also by Return) leaves the dialog open.
    chooser.getConnectButton().triggerClick();
    // triggerClick only posts the click, so without pumping the loop the check below would pass
    // before the click had been handled.
    running.settle();
    EXPECT_EQ (running.result, -1);
}

TEST (DeviceSelection, ReturnPressesConnectAlsoFromTheList)
{
    Ports ports ({ "Zentrola Pro X" });
    RunningDialog running;

    // The list would open its menu on Return; the chooser takes the key first.
    bool used = false;

    // Offers the key to the list first and then to each parent until one reports it used, as JUCE
    // passes an unhandled key up from the focused component.
    for (auto* target = static_cast<juce::Component*> (&running.chooser.getDeviceBox()); target != nullptr && ! used; target = target->getParentComponent())
        used = target->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));

    EXPECT_FALSE (running.chooser.getDeviceBox().isPopupActive());
    running.settle();
    EXPECT_EQ (running.result, 1);
}

} // namespace omro::test

namespace omro::test
{

// On a system without MIDI, plugging the surface in would not help: both Connect choosers, the editor's
// and the wizard's, say what is missing, as omro-cli does, and through the MIDI log's ports too.
TEST (DeviceSelection, WithoutAMidiSystemTheChoosersSaySo)
{
    // Has no ports and also gives a reason, which lets a chooser tell a missing MIDI system from
    // an unplugged device.
    struct NoMidiSystem final : public MidiPorts
    {
        juce::StringArray getOutputNames() override { return {}; }
        juce::StringArray getInputNames() override  { return {}; }
        std::unique_ptr<MidiOutputPort> openOutput (int) override { return nullptr; }
        std::unique_ptr<MidiInputPort> openInput (int, juce::MidiInputCallback&) override { return nullptr; }
        juce::String describeMissingSystem() override { return "No MIDI system: the ALSA sequencer could not be opened (test)"; }
    };

    NoMidiSystem system;
    ScratchFolder folder;
    // Wraps system, so the reason has to pass through the logging layer. Declared after system and
    // folder, it is destroyed before both of them.
    LoggingMidiPorts logged (system, folder.getChildFile ("midi.log"));

    // The casts give both pointers one type, which the braced list needs to be iterated.
    for (MidiPorts* ports : { (MidiPorts*) &system, (MidiPorts*) &logged })
    {
        // Installed anew on each pass and released at its end, before the other port set takes
        // over.
        ScopedMidiPorts scoped (*ports);
        // Ends in a full stop that describeMissingSystem() does not return; the label text adds
        // it.
        const juce::String said ("No MIDI system: the ALSA sequencer could not be opened (test).");

        DeviceSelectComponent editors;
        EXPECT_TRUE (editors.getNoDeviceLabel().isVisible());
        EXPECT_EQ (editors.getNoDeviceLabel().getText(), said);

        vexlar::UpgradeDeviceSelectComponent wizards (0);
        EXPECT_TRUE (wizards.getNoDeviceLabel().isVisible());
        EXPECT_EQ (wizards.getNoDeviceLabel().getText(), said);
    }
}

} // namespace omro::test
