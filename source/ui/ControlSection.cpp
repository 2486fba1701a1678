/*
 * Leaves binding and layout of the section's controls to SectionControls, and itself sets only
 * names and a size.
 */
#include "ui/ControlSection.h"

namespace omro
{

namespace
{
    constexpr int jogWheelId = 103;
}

ControlSection::ControlSection()
    : controls (*this, SurfaceSection::control, *this)
{
    setName ("ControlSection");
    controls.getCaption (jogWheelId).setName ("jogLabel");

    bindControls();
    // Setting the size calls resized, so the controls are laid out here, after binding.
    setSize (600, 400);
}

ControlSection::~ControlSection() = default;

void ControlSection::bindControls()
{
    controls.bind();
}

void ControlSection::paint (juce::Graphics&) {}

void ControlSection::resized()
{
    controls.layOut();
}

void ControlSection::buttonClicked (juce::Button*) {}

} // namespace omro
