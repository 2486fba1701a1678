#pragma once

#include "ui/SectionControls.h"

namespace omro
{

// The right half of the surface picture: function, navigation and transport buttons, jog wheel and
// master fader. Shown for the X model only.
class ControlSection : public juce::Component,
                       public juce::Button::Listener
{
public:
    ControlSection();
    ~ControlSection() override;

    // Binds every button to its control node in the model's current mapping.
    void bindControls();

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;

private:
    SectionControls controls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlSection)
};

} // namespace omro
