#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vexlar
{

// The release chooser: the content of the "Firmware Version" dialog, one item per release of the
// wizard's release tree. OK ends the dialog with 1; Cancel closes it as its close button does (0).
class FirmwareSelectComponent final : public juce::Component,
                                      public juce::Button::Listener,
                                      public juce::ComboBox::Listener
{
public:
    explicit FirmwareSelectComponent (juce::ValueTree releases);
    ~FirmwareSelectComponent() override;

    // The download address of the selected release, or an empty URL.
    juce::URL selectedFirmwareUrl() const;

    void resized() override;
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;

    juce::ComboBox& getReleaseBox()                 { return releaseBox; }
    juce::Button& getCancelButton()                 { return cancelButton; }
    juce::Button& getOkButton()                     { return okButton; }

private:
    juce::ComboBox releaseBox;
    juce::TextButton cancelButton { "Cancel" };
    juce::TextButton okButton { "OK" };
    juce::ValueTree releases;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FirmwareSelectComponent)
};

} // namespace vexlar
