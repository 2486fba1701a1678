/*
 * Creates a button, and a caption where the geometry has one, for each control place of a section,
 * and keeps the place beside them. That stored place serves all later work: its id finds the
 * mapping node in bind() and the control in find(), and its bounds position both components in
 * layOut(). Construction neither binds nor positions anything, so both calls must follow it.
 */
#include "ui/SectionControls.h"
#include "model/ZentrolaProX.h"

namespace omro
{

namespace
{
    juce::Rectangle<int> toRectangle (SurfaceBox box)
    {
        return { box.x, box.y, box.width, box.height };
    }
}

SectionControls::SectionControls (juce::Component& sectionComponent, SurfaceSection section, juce::Button::Listener& listener)
{
    for (const auto& place : controlPlacesIn (section))
    {
        // The binding writes the message on the face, or into a caption that shows it for the button; until
        // then the face is blank (not the name a text button starts with).
        Control control { place, std::make_unique<MappableButton> ("new button"), nullptr };
        control.button->setButtonText ({});
        control.button->setKind (place.kind);
        sectionComponent.addAndMakeVisible (*control.button);
        control.button->addListener (&listener);

        if (place.caption.exists())
        {
            // A caption without fixed text starts empty, since a null pointer must not reach the
            // string.
            control.caption = std::make_unique<juce::Label> ("new label", place.caption.text != nullptr ? place.caption.text : "");
            control.caption->setFont (juce::Font (15.0f, juce::Font::plain).withTypefaceStyle ("Regular"));
            control.caption->setJustificationType (juce::Justification::centred);
            control.caption->setEditable (false, false, false);
            control.caption->setColour (juce::Label::textColourId, juce::Colour (0xff000000));
            sectionComponent.addAndMakeVisible (*control.caption);

            // The button gets a plain pointer to the label. It stays valid when the control is
            // moved into the vector, and when the vector grows, because the label itself lives on
            // the heap.
            if (place.caption.showsMessage())
                control.button->setDisplayLabel (control.caption.get());
        }

        controls.push_back (std::move (control));
    }
}

void SectionControls::bind()
{
    // The map is fetched at each call, so after the model's current map is replaced the buttons
    // need another bind() to reach the new nodes.
    MappingTree map (ZentrolaProX::getInstance()->getCurrentMap());

    for (auto& control : controls)
        control.button->attachToControl (map.findControl (control.place.id));
}

void SectionControls::layOut()
{
    for (auto& control : controls)
    {
        control.button->setBounds (toRectangle (control.place.bounds));

        if (control.caption != nullptr)
            control.caption->setBounds (toRectangle (control.place.caption.bounds));
    }
}

// A linear search by id; the id must belong to this section, and a debug build stops here if it
// does not.
SectionControls::Control& SectionControls::find (int id)
{
    for (auto& control : controls)
        if (control.place.id == id)
            return control;

    jassertfalse;   // not a control of this section
    return controls.front();
}

MappableButton& SectionControls::getButton (int id)
{
    return *find (id).button;
}

juce::Label& SectionControls::getCaption (int id)
{
    auto& control = find (id);
    // Only controls whose place has a caption may be asked for one; the others hold a null
    // pointer.
    jassert (control.caption != nullptr);
    return *control.caption;
}

} // namespace omro
