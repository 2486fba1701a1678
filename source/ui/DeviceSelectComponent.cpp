#include "ui/DeviceSelectComponent.h"
#include "device/MidiPorts.h"

namespace omro
{

bool matchesSurfaceName (const juce::String& portName)
{
    auto has = [&portName] (const char* word) { return portName.containsIgnoreCase (word); };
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

DeviceSelectComponent::DeviceSelectComponent()
{
    setName ("DeviceSelectComponent");

    addAndMakeVisible (connectButton);
    connectButton.setButtonText ("Connect");
    addAndMakeVisible (cancelButton);
    cancelButton.setButtonText ("Cancel");
    addAndMakeVisible (deviceBox);

    deviceBox.addItemList (getSurfaceOutputNames(), 1);
    deviceBox.setSelectedItemIndex (0, juce::dontSendNotification);
    selectedDeviceName = deviceBox.getText();

    connectButton.addListener (this);
    cancelButton.addListener (this);
    deviceBox.addListener (this);

    setSize (300, 200);
}

DeviceSelectComponent::~DeviceSelectComponent() = default;

void DeviceSelectComponent::resized()
{
    deviceBox.setBounds (8, getHeight() / 2 - 24, getWidth() - 16, 24);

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
