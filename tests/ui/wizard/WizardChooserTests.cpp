#include "ui/wizard/WizardTestSupport.h"
#include "ui/wizard/UpgradeDeviceSelectComponent.h"
#include "firmware/FirmwareCatalogue.h"
#include "ui/wizard/FirmwareSelectComponent.h"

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
    dialog.setContentNonOwned (&content, true);
    dialog.setVisible (true);

    int result = -1;
    dialog.enterModalState (false, juce::ModalCallbackFunction::create ([&result] (int r) { result = r; }), false);
    button.triggerClick();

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

juce::ValueTree releaseTree()
{
    juce::ValueTree tree ("firmwares");
    tree.appendChild (juce::ValueTree ("fw", { { "pid", "94" }, { "name", "ZentrolaPro X" }, { "version", "1.0" }, { "fw", "x/a.bin" } }), nullptr);
    tree.appendChild (juce::ValueTree ("fw", { { "pid", "94" }, { "name", "Beta" }, { "version", "2" } }), nullptr);
    return tree;
}
}

TEST (FirmwareSelectComponent, listsTheReleasesNewestSelectedThenALocalFileAndGivesTheSelectedOnesAddress)
{
    setFirmwareServerBaseUrl ("http://127.0.0.1:9/base/");
    FirmwareSelectComponent chooser (releaseTree());

    EXPECT_EQ (chooser.getWidth(), 300);
    EXPECT_EQ (chooser.getHeight(), 200);
    EXPECT_EQ (items (chooser.getReleaseBox()),
               juce::StringArray ("ZentrolaPro X v1.0", "Beta v2", juce::CharPointer_UTF8 ("A file on this computer\xe2\x80\xa6")));

    // The newest by its version, not the first the server lists. A release without "fw" gives the base
    // address itself.
    EXPECT_EQ (chooser.getReleaseBox().getSelectedId(), 2);
    EXPECT_FALSE (chooser.isLocalFileChosen());
    EXPECT_EQ (chooser.selectedFirmwareUrl().toString (false), "http://127.0.0.1:9/base/");

    chooser.getReleaseBox().setSelectedItemIndex (0);
    EXPECT_EQ (chooser.selectedFirmwareUrl().toString (false), "http://127.0.0.1:9/base/x/a.bin");

    chooser.getReleaseBox().setSelectedItemIndex (2);
    EXPECT_TRUE (chooser.isLocalFileChosen());
    EXPECT_TRUE (chooser.selectedFirmwareUrl().isEmpty());

    EXPECT_EQ (chooser.getReleaseBox().getBounds(), juce::Rectangle<int> (8, 76, 284, 24));
    EXPECT_EQ (chooser.getCancelButton().getBounds(), juce::Rectangle<int> (190, 160, 100, 30));
    EXPECT_EQ (chooser.getOkButton().getBounds(), juce::Rectangle<int> (90, 160, 100, 30));

    // Without releases only the local file is offered.
    FirmwareSelectComponent empty (juce::ValueTree ("firmwares"));
    EXPECT_EQ (empty.getReleaseBox().getNumItems(), 1);
    EXPECT_TRUE (empty.isLocalFileChosen());
    EXPECT_TRUE (empty.selectedFirmwareUrl().isEmpty());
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
    omro::VirtualMidiPorts ports;
    omro::ScopedMidiPorts scoped (ports);
    NamedDevice a ({ "Zentrola Pro X", " " }), b ({ "Zentrola Pro X", "Vexlar firmware upgrade" });
    ports.attach (a);
    ports.attach (b);

    UpgradeDeviceSelectComponent chooser (0);
    EXPECT_EQ (items (chooser.getDeviceBox()), juce::StringArray ("Zentrola Pro X", "Vexlar firmware upgrade"));
    EXPECT_EQ (chooser.getDeviceBox().getItemId (1), 2);
    EXPECT_EQ (chooser.getSelectedDeviceName(), "Zentrola Pro X");

    chooser.getDeviceBox().setSelectedItemIndex (1, juce::sendNotificationSync);
    EXPECT_EQ (chooser.getSelectedDeviceName(), "Vexlar firmware upgrade");

    EXPECT_EQ (resultOfClicking (chooser, chooser.getOkButton()), 1);
    EXPECT_EQ (resultOfClicking (chooser, chooser.getCancelButton()), 0);
}

TEST (WizardDeviceSelectComponent, withoutAnyPortSaysSoAndKeepsOkDisabled)
{
    omro::VirtualMidiPorts ports;
    omro::ScopedMidiPorts scoped (ports);

    UpgradeDeviceSelectComponent chooser (0);
    EXPECT_TRUE (chooser.getNoDeviceLabel().isVisible());
    EXPECT_EQ (chooser.getNoDeviceLabel().getText(), UpgradeDeviceSelectComponent::noDeviceText);
    EXPECT_FALSE (chooser.getOkButton().isEnabled());
    EXPECT_EQ (resultOfClicking (chooser, chooser.getOkButton()), -1);
    EXPECT_EQ (resultOfClicking (chooser, chooser.getCancelButton()), 0);
}

namespace
{
// The result of a key given to the chooser as the window gives it: to the focused child first, then to
// its parents until one takes it (-1: the dialog goes on).
int resultOfKey (ChooserComponent& content, juce::Component& focused, const juce::KeyPress& key)
{
    ChooserDialog dialog;
    dialog.setContentNonOwned (&content, true);
    dialog.setVisible (true);

    int result = -1;
    dialog.enterModalState (false, juce::ModalCallbackFunction::create ([&result] (int r) { result = r; }), false);

    for (auto* target = &focused; target != nullptr && ! target->keyPressed (key); target = target->getParentComponent()) {}

    for (int i = 0; i < 50 && result < 0; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    if (dialog.isCurrentlyModal())
        dialog.exitModalState (-1);

    dialog.clearContentComponent();
    return result;
}

std::vector<juce::Component*> tabOrder (juce::Component& content)
{
    return content.createKeyboardFocusTraverser()->getAllComponents (&content);
}
}

TEST (WizardChooserKeys, returnIsOkEscapeIsCancelTheArrowsMoveAndTabReachesTheButtons)
{
    // Both choosers: the list, then OK, then Cancel.
    FirmwareSelectComponent releases (releaseTree());
    EXPECT_EQ (tabOrder (releases), (std::vector<juce::Component*> { &releases.getReleaseBox(), &releases.getOkButton(), &releases.getCancelButton() }));

    // The arrows move in the list; Return there is OK (the list's own pop-up menu does not open).
    releases.getReleaseBox().setSelectedItemIndex (0, juce::dontSendNotification);
    EXPECT_TRUE (releases.getReleaseBox().keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (releases.getReleaseBox().getSelectedItemIndex(), 1);
    EXPECT_TRUE (releases.getReleaseBox().keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_EQ (releases.getReleaseBox().getSelectedItemIndex(), 0);

    EXPECT_EQ (resultOfKey (releases, releases.getReleaseBox(), juce::KeyPress (juce::KeyPress::returnKey)), 1);
    EXPECT_FALSE (releases.getReleaseBox().isPopupActive());
    EXPECT_EQ (resultOfKey (releases, releases.getReleaseBox(), juce::KeyPress (juce::KeyPress::escapeKey)), 0);
    EXPECT_EQ (resultOfKey (releases, releases.getOkButton(), juce::KeyPress (juce::KeyPress::escapeKey)), 0);

    // Return on a focused Cancel presses Cancel, not OK.
    EXPECT_EQ (resultOfKey (releases, releases.getCancelButton(), juce::KeyPress (juce::KeyPress::returnKey)), 0);

    // With no port to choose, OK is out of Tab's way and Return does nothing.
    omro::VirtualMidiPorts ports;
    omro::ScopedMidiPorts scoped (ports);
    UpgradeDeviceSelectComponent devices (0);
    EXPECT_EQ (tabOrder (devices), (std::vector<juce::Component*> { &devices.getCancelButton() }));
    EXPECT_EQ (resultOfKey (devices, devices, juce::KeyPress (juce::KeyPress::returnKey)), -1);
    EXPECT_EQ (resultOfKey (devices, devices, juce::KeyPress (juce::KeyPress::escapeKey)), 0);
}
