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
                              public juce::ComboBox::Listener,
                              private juce::Timer
{
public:
    DeviceSelectComponent();
    ~DeviceSelectComponent() override;

    juce::String getSelectedDeviceName() const { return selectedDeviceName; }

    void resized() override;
    void paint (juce::Graphics&) override;
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    bool keyPressed (const juce::KeyPress& key) override;

    juce::ComboBox& getDeviceBox() { return deviceBox; }
    juce::Button& getCancelButton() { return cancelButton; }
    juce::Button& getConnectButton() { return connectButton; }
    juce::Label& getNoDeviceLabel() { return noDeviceLabel; }

    // Reads the port list again: ports that came are added, ports that went are removed, and the
    // selection stays while its port does. The dialog does this about once a second.
    void updateDeviceList();

    static const juce::String noDeviceText;

private:
    juce::String selectedDeviceName;
    // Leaves Return to the chooser, where it presses Connect, instead of opening its menu.
    struct DeviceBox : public juce::ComboBox
    {
        DeviceBox() : juce::ComboBox (juce::String()) {}
        bool keyPressed (const juce::KeyPress& key) override;
    };

    DeviceBox deviceBox;
    juce::TextButton cancelButton;
    juce::TextButton connectButton;
    juce::Label noDeviceLabel;

    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeviceSelectComponent)
};

} // namespace omro
