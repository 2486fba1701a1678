#pragma once

#include "ui/wizard/ChooserComponent.h"

namespace vexlar
{

// The wizard's device chooser: the content of the "Choose Your Vexlar Device" dialog, listing the MIDI
// input ports. OK ends the dialog with 1; Cancel pauses, then closes it as its close button does (0).
class UpgradeDeviceSelectComponent final : public ChooserComponent
{
public:
    // The first port that is preferred is selected, else the first port.
    explicit UpgradeDeviceSelectComponent (int cancelPauseMilliseconds = 300,
                                           const std::function<bool (const juce::String&)>& preferred = {});
    ~UpgradeDeviceSelectComponent() override;

    juce::String getSelectedDeviceName() const      { return selectedDeviceName; }

    void resized() override;
    void comboBoxChanged (juce::ComboBox*) override;

    juce::ComboBox& getDeviceBox()                  { return getList(); }
    juce::Label& getNoDeviceLabel()                 { return noDeviceLabel; }

    static const juce::String noDeviceText;

private:
    void cancelling() override;

    juce::Label noDeviceLabel;
    juce::String selectedDeviceName;
    const int cancelPause;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpgradeDeviceSelectComponent)
};

} // namespace vexlar
