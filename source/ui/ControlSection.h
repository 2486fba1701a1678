#pragma once

#include "ui/MappableButton.h"
#include <memory>
#include <vector>

namespace omro
{

// The right half of the surface picture: function, navigation and transport buttons, jog wheel and
// master fader. Shown for the X model only.
class ControlSection : public juce::Component,
                       public juce::Button::Listener
{
public:
    static constexpr int firstFunctionId = 41;
    static constexpr int lastFunctionId = 94;

    ControlSection();
    ~ControlSection() override;

    // Binds every button to its control node in the model's current mapping.
    void bindControls();

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;

private:
    std::vector<std::unique_ptr<MappableButton>> functionButtons;   // ids 41 to 94 in order
    std::unique_ptr<MappableButton> jogWheelButton;
    std::unique_ptr<juce::Label> jogLabel;
    std::unique_ptr<MappableButton> masterFaderButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlSection)
};

} // namespace omro
