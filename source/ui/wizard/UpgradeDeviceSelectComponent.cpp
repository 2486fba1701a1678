/*
 * Lists the MIDI ports once, at construction, and keeps the chosen name in a string that each
 * later change of the list updates. With no ports, a message takes the list's place and OK is
 * disabled.
 */
#include "ui/wizard/UpgradeDeviceSelectComponent.h"
#include "firmware/UpgradePorts.h"

namespace vexlar
{

const juce::String UpgradeDeviceSelectComponent::noDeviceText ("No MIDI device found. Connect the device by USB and start again.");

UpgradeDeviceSelectComponent::UpgradeDeviceSelectComponent (int cancelPauseMilliseconds)
    : cancelPause (cancelPauseMilliseconds)
{
    auto& deviceBox = getList();
    // Item IDs start at 1 because a ComboBox keeps 0 for "nothing selected".
    deviceBox.addItemList (listMidiPorts (false), 1);
    deviceBox.setSelectedItemIndex (0, juce::dontSendNotification);
    // The selection above sends no notification, so comboBoxChanged does not run for it and the
    // name must be copied here.
    selectedDeviceName = deviceBox.getText();

    // Without any port there is nothing to upgrade: say so rather than let OK through.
    const auto none = deviceBox.getNumItems() == 0;
    addChildComponent (noDeviceLabel);
    noDeviceLabel.setText (noDeviceText, juce::dontSendNotification);
    noDeviceLabel.setJustificationType (juce::Justification::centred);
    noDeviceLabel.setVisible (none);
    deviceBox.setVisible (! none);
    getOkButton().setEnabled (! none);
}

UpgradeDeviceSelectComponent::~UpgradeDeviceSelectComponent() = default;

void UpgradeDeviceSelectComponent::resized()
{
    ChooserComponent::resized();
    noDeviceLabel.setBounds (8, getHeight() / 2 - 48, getWidth() - 16, 72);
}

void UpgradeDeviceSelectComponent::cancelling()
{
    juce::Thread::sleep (cancelPause);
}

void UpgradeDeviceSelectComponent::comboBoxChanged (juce::ComboBox*)
{
    selectedDeviceName = getList().getText();
}

} // namespace vexlar
