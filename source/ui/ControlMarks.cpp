#include "ui/ControlMarks.h"

namespace omro
{

ControlMarks::ControlMarks (juce::Array<juce::Component*> sectionsToMark)
    : sections (std::move (sectionsToMark))
{
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (false);
}

juce::Array<MappableButton*> ControlMarks::findButtons (const juce::Array<int>& ids) const
{
    juce::Array<MappableButton*> found;

    for (auto id : ids)
        for (auto* section : sections)
            for (auto* child : section->getChildren())
                if (auto* button = dynamic_cast<MappableButton*> (child))
                    if (button->getControlNumber() == id)
                        found.add (button);

    return found;
}

void ControlMarks::setSharedControls (const juce::Array<int>& ids)
{
    if (ids == sharedControls)
        return;

    sharedControls = ids;
    repaint();
}

void ControlMarks::flash (const juce::Array<int>& ids)
{
    flashingControls = ids;
    repaint();
    startTimer (flashMilliseconds);
}

void ControlMarks::timerCallback()
{
    stopTimer();
    flashingControls.clear();
    repaint();
}

bool ControlMarks::isShown (MappableButton& button) const
{
    auto* panel = getParentComponent();
    juce::Component* c = &button;

    for (; c != nullptr && c != panel; c = c->getParentComponent())
        if (! c->isVisible())
            return false;

    return c != nullptr;
}

juce::Rectangle<int> ControlMarks::areaOf (MappableButton& button) const
{
    if (! isShown (button))
        return {};

    return getLocalArea (&button, button.getLocalBounds());
}

juce::Rectangle<int> ControlMarks::getSharedMarkArea (MappableButton& button) const
{
    const auto area = areaOf (button);
    return area.isEmpty() ? area : juce::Rectangle<int> (area.getRight() - 9, area.getY() + 1, 8, 8);
}

void ControlMarks::paint (juce::Graphics& g)
{
    for (auto* button : findButtons (flashingControls))
    {
        const auto area = areaOf (*button);

        if (! area.isEmpty())
        {
            g.setColour (juce::Colour (flashColour).withAlpha (0.45f));
            g.fillRoundedRectangle (area.toFloat(), 4.0f);
            g.setColour (juce::Colour (flashColour));
            g.drawRoundedRectangle (area.toFloat().expanded (1.5f), 4.0f, 3.0f);
        }
    }

    // A small filled circle in the control's top-right corner, outlined so that it shows on any colour.
    for (auto* button : findButtons (sharedControls))
    {
        const auto mark = getSharedMarkArea (*button).toFloat();

        if (! mark.isEmpty())
        {
            g.setColour (juce::Colour (sharedMarkColour));
            g.fillEllipse (mark);
            g.setColour (juce::Colours::black);
            g.drawEllipse (mark, 1.0f);
        }
    }
}

} // namespace omro
