/*
 * Checks the wizard's release chooser and port chooser: what they list, what is selected, and what
 * their buttons return. resultOfClicking puts a chooser into a modal dialog, clicks a button and
 * runs the message loop until a result arrives or the wait is over. The releases come from a small
 * tree built here, and the ports from virtual ones that replace the current set for the length of
 * a test.
 */
#include "WizardTestSupport.h"
#include "firmware/DeviceSelectComponent.h"
#include "firmware/FirmwareCatalogue.h"
#include "firmware/FirmwareSelectComponent.h"

using namespace vexlar;
using namespace vexlar::test;

namespace
{
// A modal dialog whose close button ends it with 0, as the framework's launched dialogs do by hiding.
// It stays off the desktop (a test program has no X error handler, and a native window without a window
// manager raises X errors), where hiding ends nothing.
struct ChooserDialog final : public juce::DialogWindow
{
    ChooserDialog() : juce::DialogWindow ("Chooser", juce::Colours::white, true, false) {}
    void closeButtonPressed() override { exitModalState (0); }
};

// Shows the content in a modal dialog, clicks the button and returns the dialog's result (-1: none).
int resultOfClicking (juce::Component& content, juce::Button& button)
{
    ChooserDialog dialog;
    // The dialog takes its size from the content but does not own it, so a test can click through
    // the same chooser again in a new dialog.
    dialog.setContentNonOwned (&content, true);
    dialog.setVisible (true);

    int result = -1;
    // The last false keeps the framework from deleting the dialog when it is dismissed, as it
    // lives on the stack.
    dialog.enterModalState (false, juce::ModalCallbackFunction::create ([&result] (int r) { result = r; }), false);
    button.triggerClick();

    // The click and the end of the modal state both arrive as messages, so nothing happens until
    // the loop runs. It runs in slices of 10 ms, at most 100 of them, so a button that ends
    // nothing costs about a second.
    for (int i = 0; i < 100 && result < 0; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    dialog.clearContentComponent();
    return result;
}

juce::StringArray items (const juce::ComboBox& box)
{
    juce::StringArray texts;
    for (int i = 0; i < box.getNumItems(); ++i)
        texts.add (box.getItemText (i));
    return texts;
}

// One release has a path and the other has no "fw", so both forms of the address can be checked.
juce::ValueTree releaseTree()
{
    juce::ValueTree tree ("firmwares");
    tree.appendChild (juce::ValueTree ("fw", { { "pid", "94" }, { "name", "ZentrolaPro X" }, { "version", "1.0" }, { "fw", "x/a.bin" } }), nullptr);
    tree.appendChild (juce::ValueTree ("fw", { { "pid", "94" }, { "name", "Beta" }, { "version", "2" } }), nullptr);
    return tree;
}
}

TEST (FirmwareSelectComponent, listsTheReleasesAndGivesTheSelectedOnesAddress)
{
    // The base address belongs to the whole program, not to the chooser, which is why the test
    // sets it again at its end.
    setFirmwareServerBaseUrl ("http://127.0.0.1:9/base/");
    FirmwareSelectComponent chooser (releaseTree());

    EXPECT_EQ (chooser.getWidth(), 300);
    EXPECT_EQ (chooser.getHeight(), 200);
    EXPECT_EQ (items (chooser.getReleaseBox()), juce::StringArray ("ZentrolaPro X v1.0", "Beta v2"));
    EXPECT_EQ (chooser.getReleaseBox().getSelectedId(), 1);
    EXPECT_EQ (chooser.selectedFirmwareUrl().toString (false), "http://127.0.0.1:9/base/x/a.bin");

    // A release without "fw" gives the base address itself.
    chooser.getReleaseBox().setSelectedItemIndex (1);
    EXPECT_EQ (chooser.selectedFirmwareUrl().toString (false), "http://127.0.0.1:9/base/");

    // In the 300 x 200 chooser the box leaves 8 on either side (8 + 284 = 292). OK ends at 190,
    // where Cancel starts, and Cancel ends 10 short of the right and bottom edges.
    EXPECT_EQ (chooser.getReleaseBox().getBounds(), juce::Rectangle<int> (8, 76, 284, 24));
    EXPECT_EQ (chooser.getCancelButton().getBounds(), juce::Rectangle<int> (190, 160, 100, 30));
    EXPECT_EQ (chooser.getOkButton().getBounds(), juce::Rectangle<int> (90, 160, 100, 30));

    // With no release there is no selection, and the address is empty rather than the base
    // address.
    EXPECT_TRUE (FirmwareSelectComponent (juce::ValueTree ("firmwares")).selectedFirmwareUrl().isEmpty());
    setFirmwareServerBaseUrl ({});
}

TEST (FirmwareSelectComponent, okEndsTheDialogWith1AndCancelWith0)
{
    FirmwareSelectComponent chooser (releaseTree());
    EXPECT_EQ (resultOfClicking (chooser, chooser.getOkButton()), 1);
    EXPECT_EQ (resultOfClicking (chooser, chooser.getCancelButton()), 0);
}

TEST (WizardDeviceSelectComponent, listsTheInputPortsAndFollowsTheChoice)
{
    // The virtual ports are in place before the chooser is made. Locals are destroyed in reverse
    // order, so the chooser goes while those ports are still current, and scoped goes before the
    // ports it was given.
    omro::VirtualMidiPorts ports;
    omro::ScopedMidiPorts scoped (ports);
    NamedDevice a ({ "Zentrola Pro X", " " }), b ({ "Zentrola Pro X", "Vexlar firmware upgrade" });
    ports.attach (a);
    ports.attach (b);

    DeviceSelectComponent chooser (0);
    EXPECT_EQ (items (chooser.getDeviceBox()), juce::StringArray ("Zentrola Pro X", "Vexlar firmware upgrade"));
    // Item ids count from 1, since a combo box keeps 0 for no selection; index 1 therefore has id
    // 2.
    EXPECT_EQ (chooser.getDeviceBox().getItemId (1), 2);
    EXPECT_EQ (chooser.getSelectedDeviceName(), "Zentrola Pro X");

    // The synchronous notification runs the chooser's handler before the next line, without the
    // message loop.
    chooser.getDeviceBox().setSelectedItemIndex (1, juce::sendNotificationSync);
    EXPECT_EQ (chooser.getSelectedDeviceName(), "Vexlar firmware upgrade");

    EXPECT_EQ (resultOfClicking (chooser, chooser.getOkButton()), 1);
    EXPECT_EQ (resultOfClicking (chooser, chooser.getCancelButton()), 0);
}

TEST (WizardDeviceSelectComponent, withoutAnyPortSaysSoAndKeepsOkDisabled)
{
    omro::VirtualMidiPorts ports;
    omro::ScopedMidiPorts scoped (ports);

    DeviceSelectComponent chooser (0);
    EXPECT_TRUE (chooser.getNoDeviceLabel().isVisible());
    EXPECT_EQ (chooser.getNoDeviceLabel().getText(), DeviceSelectComponent::noDeviceText);
    EXPECT_FALSE (chooser.getOkButton().isEnabled());
    // A disabled button ignores the click, so the wait runs out at -1, while Cancel still ends the
    // dialog.
    EXPECT_EQ (resultOfClicking (chooser, chooser.getOkButton()), -1);
    EXPECT_EQ (resultOfClicking (chooser, chooser.getCancelButton()), 0);
}
