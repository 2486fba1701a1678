/*
 * Lets the user pick a MIDI port by name inside a modal dialog. The ports are listed once, at
 * construction, and the chosen name is kept in step with the box from then on. The buttons end
 * whichever dialog window encloses the component: OK with 1, Cancel through the window's own close
 * handling.
 */
#include "firmware/DeviceSelectComponent.h"
#include "firmware/UpgradePorts.h"

namespace vexlar
{

const juce::String DeviceSelectComponent::noDeviceText ("No MIDI device found. Connect the device by USB and start again.");

DeviceSelectComponent::DeviceSelectComponent (int cancelPauseMilliseconds)
    : cancelPause (cancelPauseMilliseconds)
{
    addAndMakeVisible (deviceBox);
    addAndMakeVisible (cancelButton);
    addAndMakeVisible (okButton);

    deviceBox.addItemList (listMidiPorts (false), 1);
    deviceBox.setSelectedItemIndex (0, juce::dontSendNotification);
    // Copied by hand, because the silent selection above triggers no comboBoxChanged; with no
    // ports the name is empty.
    selectedDeviceName = deviceBox.getText();

    // Without any port there is nothing to upgrade: say so rather than let OK through.
    const auto none = deviceBox.getNumItems() == 0;
    addChildComponent (noDeviceLabel);
    noDeviceLabel.setText (noDeviceText, juce::dontSendNotification);
    noDeviceLabel.setJustificationType (juce::Justification::centred);
    noDeviceLabel.setVisible (none);
    deviceBox.setVisible (! none);
    okButton.setEnabled (! none);

    deviceBox.addListener (this);
    cancelButton.addListener (this);
    okButton.addListener (this);

    setSize (300, 200);
}

DeviceSelectComponent::~DeviceSelectComponent() = default;

void DeviceSelectComponent::resized()
{
    deviceBox.setBounds (8, getHeight() / 2 - 24, getWidth() - 16, 24);
    noDeviceLabel.setBounds (8, getHeight() / 2 - 48, getWidth() - 16, 72);

    // At 300 by 200 the shifted strip spans x -10 to 290, so Cancel takes 190 to 290 and OK 90 to
    // 190.
    auto strip = getLocalBounds().removeFromBottom (30).translated (-10, -10);
    cancelButton.setBounds (strip.removeFromRight (100));
    okButton.setBounds (strip.removeFromRight (100));
}

void DeviceSelectComponent::buttonClicked (juce::Button* button)
{
    auto* dialog = findParentComponentOfClass<juce::DialogWindow>();

    if (button == &okButton && okButton.isEnabled())
    {
        if (dialog != nullptr)
            dialog->exitModalState (1);
    }
    else if (button == &cancelButton)
    {
        // Blocks the calling thread for the whole pause, so the dialog stays open and does not
        // repaint until it ends.
        juce::Thread::sleep (cancelPause);

        if (dialog != nullptr)
            dialog->closeButtonPressed();
    }
}

void DeviceSelectComponent::comboBoxChanged (juce::ComboBox*)
{
    selectedDeviceName = deviceBox.getText();
}

} // namespace vexlar
