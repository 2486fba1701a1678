/*
 * Sets up the mixer controls and leaves their buttons, binding and layout to SectionControls;
 * painting and clicks do nothing here.
 */
#include "ui/MixerSection.h"

namespace omro
{

namespace
{
    constexpr int userAId = 113;
    constexpr int userBId = 114;
}

MixerSection::MixerSection()
    : controls (*this, SurfaceSection::mixer, *this)
{
    // Positions count from 0, so the knob at position 0 is named "pan1".
    for (int id = 1; id <= numControls; ++id)
        if (kindOfControl (id) == ControlKind::knob)
            controls.getButton (id).setName ("pan" + juce::String (positionOfControl (id) + 1));

    for (auto id : { userAId, userBId })
        controls.getCaption (id).setColour (juce::Label::backgroundColourId, juce::Colour (0x0affffff));

    // Setting the size makes the framework call resized, which lays out the controls, so they are
    // bound by then.
    bindControls();
    setSize (600, 400);
}

MixerSection::~MixerSection() = default;

void MixerSection::bindControls()
{
    controls.bind();
}

MappableButton& MixerSection::getUserAButton()
{
    return controls.getButton (userAId);
}

MappableButton& MixerSection::getUserBButton()
{
    return controls.getButton (userBId);
}

void MixerSection::paint (juce::Graphics&) {}

void MixerSection::resized()
{
    controls.layOut();
}

void MixerSection::buttonClicked (juce::Button*) {}

} // namespace omro
