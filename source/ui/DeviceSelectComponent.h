#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace omro
{

// True for a port name that looks like the surface: "Zentrola" and "Pro", or "vexlar" and "midi",
// in any case, anywhere in the name.
bool matchesSurfaceName (const juce::String& portName);

// The MIDI output ports that look like the surface, in the system's order, each name once.
juce::StringArray getSurfaceOutputNames();

// The content of the "Select your device" dialog: ends it with 1 through "Connect", with 0 through "Cancel".
class DeviceSelectComponent : public juce::Component,
                              public juce::Button::Listener,
                              public juce::ComboBox::Listener
{
public:
    DeviceSelectComponent();
    ~DeviceSelectComponent() override;

    juce::String getSelectedDeviceName() const { return selectedDeviceName; }

    void resized() override;
    void paint (juce::Graphics&) override;
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;

    juce::ComboBox& getDeviceBox() { return deviceBox; }
    juce::Button& getCancelButton() { return cancelButton; }
    juce::Button& getConnectButton() { return connectButton; }

private:
    juce::String selectedDeviceName;
    juce::ComboBox deviceBox { juce::String() };
    juce::TextButton cancelButton;
    juce::TextButton connectButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeviceSelectComponent)
};

} // namespace omro
