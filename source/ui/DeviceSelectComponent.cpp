/*
 * Lists the MIDI output ports whose names look like the surface and lets the user pick one to
 * connect to. A timer reads the ports again and rebuilds the box only when the list has changed.
 * The chosen name is kept in step with the box's text, by the listener for a user's choice and by
 * hand after silent updates. Connect and Cancel both end the enclosing dialog, so the caller reads
 * the name once the modal loop returns.
 */
#include "ui/DeviceSelectComponent.h"
#include "device/MidiPorts.h"

namespace omro
{

bool matchesSurfaceName (const juce::String& portName)
{
    auto has = [&portName] (const char* word) { return portName.containsIgnoreCase (word); };
    // Both words of a pair must occur, in either order: a port named just "midi" does not match.
    return (has ("Zentrola") && has ("Pro")) || (has ("vexlar") && has ("midi"));
}

juce::StringArray getSurfaceOutputNames()
{
    auto names = MidiPorts::current().getOutputNames();
    names.removeDuplicates (false);

    juce::StringArray matching;

    for (const auto& name : names)
        if (name.trim().isNotEmpty() && matchesSurfaceName (name))
            matching.add (name);

    return matching;
}

const juce::String DeviceSelectComponent::noDeviceText ("No ZentrolaPro X or XS found. Connect the surface by USB; it appears here.");

DeviceSelectComponent::DeviceSelectComponent()
{
    setName ("DeviceSelectComponent");

    addAndMakeVisible (connectButton);
    connectButton.setButtonText ("Connect");
    addAndMakeVisible (cancelButton);
    cancelButton.setButtonText ("Cancel");
    addAndMakeVisible (deviceBox);

    addChildComponent (noDeviceLabel);
    noDeviceLabel.setText (noDeviceText, juce::dontSendNotification);
    noDeviceLabel.setJustificationType (juce::Justification::centred);
    noDeviceLabel.setColour (juce::Label::textColourId, juce::Colours::black);

    // Item ids start at 1 because a ComboBox keeps 0 for "nothing selected".
    deviceBox.addItemList (getSurfaceOutputNames(), 1);
    deviceBox.setSelectedItemIndex (0, juce::dontSendNotification);
    selectedDeviceName = deviceBox.getText();

    connectButton.addListener (this);
    cancelButton.addListener (this);
    deviceBox.addListener (this);

    // Return presses Connect wherever the dialog's focus is.
    connectButton.addShortcut (juce::KeyPress (juce::KeyPress::returnKey));

    // The box already holds the names, so this mainly chooses between box and message and sets
    // Connect's state.
    updateDeviceList();
    setSize (300, 200);

    // JUCE has no notice of ports that come and go, so the list is read again about once a second.
    startTimer (1000);
}

DeviceSelectComponent::~DeviceSelectComponent() = default;

bool DeviceSelectComponent::DeviceBox::keyPressed (const juce::KeyPress& key)
{
    return key != juce::KeyPress (juce::KeyPress::returnKey) && juce::ComboBox::keyPressed (key);
}

void DeviceSelectComponent::updateDeviceList()
{
    const auto names = getSurfaceOutputNames();
    juce::StringArray shown;

    for (int i = 0; i < deviceBox.getNumItems(); ++i)
        shown.add (deviceBox.getItemText (i));

    // Order counts in this comparison too; an unchanged list leaves the box alone.
    if (names != shown)
    {
        const auto selected = deviceBox.getText();
        deviceBox.clear (juce::dontSendNotification);
        deviceBox.addItemList (names, 1);
        // With B chosen from A, B, C, losing A finds B at 0 and keeps it; losing B gives -1 and
        // falls back to A.
        const auto index = names.indexOf (selected);
        deviceBox.setSelectedItemIndex (index >= 0 ? index : 0, juce::dontSendNotification);
        // The silent selection does not reach comboBoxChanged, so the name is copied here.
        selectedDeviceName = deviceBox.getText();
    }

    const auto none = names.isEmpty();
    // Plugging the surface in is no help on a system without MIDI: that is said instead.
    const auto missingSystem = MidiPorts::current().describeMissingSystem();
    noDeviceLabel.setText (missingSystem.isNotEmpty() ? missingSystem + "." : noDeviceText, juce::dontSendNotification);
    // The label and the box overlap in resized, so just one of them is visible at a time.
    noDeviceLabel.setVisible (none);
    deviceBox.setVisible (! none);
    connectButton.setEnabled (! none);
}

void DeviceSelectComponent::timerCallback()
{
    updateDeviceList();
}

bool DeviceSelectComponent::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress (juce::KeyPress::returnKey) || ! connectButton.isEnabled())
        return false;

    connectButton.triggerClick();
    return true;
}

void DeviceSelectComponent::resized()
{
    deviceBox.setBounds (8, getHeight() / 2 - 24, getWidth() - 16, 24);
    noDeviceLabel.setBounds (8, getHeight() / 2 - 48, getWidth() - 16, 72);

    // At 300 x 200 the strip spans x -10 to 290 and y 160 to 190: Cancel takes 190 to 290, Connect
    // 90 to 190.
    auto strip = getLocalBounds().removeFromBottom (30).translated (-10, -10);
    cancelButton.setBounds (strip.removeFromRight (100));
    connectButton.setBounds (strip.removeFromRight (100));
}

void DeviceSelectComponent::paint (juce::Graphics&) {}

void DeviceSelectComponent::buttonClicked (juce::Button* button)
{
    auto* dialog = findParentComponentOfClass<juce::DialogWindow>();

    if (dialog == nullptr)
        return;

    if (button == &cancelButton)
        dialog->closeButtonPressed();
    else if (button == &connectButton && matchesSurfaceName (deviceBox.getText()))
        dialog->exitModalState (1);
}

void DeviceSelectComponent::comboBoxChanged (juce::ComboBox*)
{
    selectedDeviceName = deviceBox.getText();
}

} // namespace omro
