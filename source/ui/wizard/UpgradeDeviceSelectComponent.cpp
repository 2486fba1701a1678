/*
 * Reads the MIDI ports once, at construction, and offers them in the inherited list, or shows a
 * message in its place and disables OK when there are none. The constructor and later list changes
 * both keep the selected name current.
 */
#include "ui/wizard/UpgradeDeviceSelectComponent.h"
#include "firmware/UpgradePorts.h"

namespace vexlar
{

const juce::String UpgradeDeviceSelectComponent::noDeviceText ("No MIDI device found. Connect the device by USB and start again.");

UpgradeDeviceSelectComponent::UpgradeDeviceSelectComponent (int cancelPauseMilliseconds,
                                                            const std::function<bool (const juce::String&)>& preferred)
    : cancelPause (cancelPauseMilliseconds)
{
    auto& deviceBox = getList();
    const auto ports = listMidiPorts (false);
    // Item ids start at 1 because a ComboBox reserves 0 for no selection.
    deviceBox.addItemList (ports, 1);

    int selected = 0;

    // An empty std::function throws when called, so it is tested first.
    if (preferred)
        for (int i = 0; i < ports.size(); ++i)
            if (preferred (ports[i]))
            {
                selected = i;
                break;
            }

    deviceBox.setSelectedItemIndex (selected, juce::dontSendNotification);
    // The silent selection above does not trigger comboBoxChanged, so the name is copied here;
    // without ports it is empty.
    selectedDeviceName = deviceBox.getText();

    // Without any port there is nothing to upgrade: say so rather than let OK through.
    const auto none = deviceBox.getNumItems() == 0;
    addChildComponent (noDeviceLabel);
    // Plugging a device in is no help on a system without MIDI: that is said instead.
    const auto missingSystem = omro::MidiPorts::current().describeMissingSystem();
    noDeviceLabel.setText (missingSystem.isNotEmpty() ? missingSystem + "." : noDeviceText, juce::dontSendNotification);
    noDeviceLabel.setJustificationType (juce::Justification::centred);
    noDeviceLabel.setVisible (none);
    deviceBox.setVisible (! none);
    getOkButton().setEnabled (! none);
}

UpgradeDeviceSelectComponent::~UpgradeDeviceSelectComponent() = default;

void UpgradeDeviceSelectComponent::resized()
{
    ChooserComponent::resized();
    // At height 200 the label spans y 52 to 124, its middle 12 pixels above the centre.
    noDeviceLabel.setBounds (8, getHeight() / 2 - 48, getWidth() - 16, 72);
}

void UpgradeDeviceSelectComponent::cancelling()
{
    // Blocks the calling thread for the whole pause.
    juce::Thread::sleep (cancelPause);
}

void UpgradeDeviceSelectComponent::comboBoxChanged (juce::ComboBox*)
{
    selectedDeviceName = getList().getText();
}

} // namespace vexlar
