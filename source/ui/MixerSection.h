#pragma once

#include "ui/SectionControls.h"

namespace omro
{

// The left half of the surface picture: eight channel strips and the two user switches.
class MixerSection : public juce::Component,
                     public juce::Button::Listener
{
public:
    MixerSection();
    ~MixerSection() override;

    // Binds every button to its control node in the model's current mapping.
    void bindControls();

    MappableButton& getUserAButton();
    MappableButton& getUserBButton();

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;

private:
    SectionControls controls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MixerSection)
};

} // namespace omro
