#pragma once

#include "model/SurfaceGeometry.h"
#include "ui/MappableButton.h"
#include <memory>
#include <vector>

namespace omro
{

// The buttons and captions of one section of the surface picture, made as children of the section's
// component and laid out where the model's geometry places them.
class SectionControls
{
public:
    // Each button reports its clicks to the listener.
    SectionControls (juce::Component& sectionComponent, SurfaceSection section, juce::Button::Listener& listener);

    // Binds every button to its control node in the model's current mapping.
    void bind();
    void layOut();

    // The button of a control of the section, and the caption of one that has a caption.
    MappableButton& getButton (int id);
    juce::Label& getCaption (int id);

private:
    struct Control
    {
        ControlPlace place;
        std::unique_ptr<MappableButton> button;
        std::unique_ptr<juce::Label> caption;
    };

    Control& find (int id);

    std::vector<Control> controls;

    JUCE_DECLARE_NON_COPYABLE (SectionControls)
};

} // namespace omro
