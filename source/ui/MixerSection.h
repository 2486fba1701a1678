#pragma once

#include "ui/MappableButton.h"
#include <array>
#include <memory>

namespace omro
{

// The left half of the surface picture: eight channel strips and the two user switches.
class MixerSection : public juce::Component,
                     public juce::Button::Listener
{
public:
    static constexpr int numStrips = 8;

    MixerSection();
    ~MixerSection() override;

    // Binds every button to its control node in the model's current mapping.
    void bindControls();

    MappableButton& getUserAButton() { return *userAButton; }
    MappableButton& getUserBButton() { return *userBButton; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;

private:
    struct Strip
    {
        std::unique_ptr<juce::Label> knobLabel;
        std::unique_ptr<MappableButton> knob;
        std::unique_ptr<MappableButton> mon;
        std::unique_ptr<juce::Label> monLabel;
        std::unique_ptr<MappableButton> rec, solo, mute, sel;
        std::unique_ptr<juce::Label> numberLabel;
        std::unique_ptr<MappableButton> fader;
    };

    MappableButton& addButton (std::unique_ptr<MappableButton>& holder, const juce::String& name, const juce::String& text);
    juce::Label& addLabel (std::unique_ptr<juce::Label>& holder, const juce::String& text);
    MappableButton& buttonForControl (int id);

    std::array<Strip, numStrips> strips;
    std::unique_ptr<MappableButton> userAButton, userBButton;
    std::unique_ptr<juce::Label> userALabel, userBLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MixerSection)
};

} // namespace omro
