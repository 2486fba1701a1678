/*
 * Draws names, flashes and small circles over the buttons of the given sections, without changing
 * the buttons themselves. The setters store only control numbers or a flag and ask for a repaint;
 * paint then looks up the buttons and their places afresh. A button that is not shown yields an
 * empty rectangle, which paint takes as nothing to draw.
 */
#include "ui/ControlMarks.h"
#include "model/SurfaceControls.h"

namespace omro
{

ControlMarks::ControlMarks (juce::Array<juce::Component*> sectionsToMark)
    : sections (std::move (sectionsToMark))
{
    // Lies over the controls, so clicks must pass through to them.
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (false);
}

// Looks only at direct children of each section. The result follows the order of ids, and an id
// without a button adds nothing.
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
    // The comparison includes order: {3, 5} after {5, 3} counts as a change and repaints.
    if (ids == sharedControls)
        return;

    sharedControls = ids;
    repaint();
}

void ControlMarks::flash (const juce::Array<int>& ids)
{
    // Replaces a flash still in progress, and restarting the timer gives the new one its full
    // time.
    flashingControls = ids;
    repaint();
    startTimer (flashMilliseconds);
}

void ControlMarks::timerCallback()
{
    // A juce timer repeats until stopped, and one flash needs a single callback.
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

    // Null here means the walk passed the top without meeting the panel, so the button isn't
    // inside it.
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
    // For an area with right edge 50 and top 10, the circle spans x 41 to 49 and y 11 to 19.
    return area.isEmpty() ? area : juce::Rectangle<int> (area.getRight() - 9, area.getY() + 1, 8, 8);
}

void ControlMarks::setShowsNames (bool shouldShow)
{
    namesShown = shouldShow;
    repaint();
}

juce::Rectangle<int> ControlMarks::getNameArea (MappableButton& button) const
{
    const auto area = areaOf (button);
    return area.isEmpty() ? area : juce::Rectangle<int> (area.getX() - 6, area.getBottom() - 2, area.getWidth() + 12, 11);
}

void ControlMarks::paint (juce::Graphics& g)
{
    if (namesShown)
    {
        juce::Array<int> all;

        for (int id = 1; id <= numControls; ++id)
            all.add (id);

        g.setFont (juce::Font (9.5f, juce::Font::bold));

        for (auto* button : findButtons (all))
        {
            const auto area = getNameArea (*button);

            if (area.isEmpty())
                continue;

            // On a light ground of its own, since it may reach over the control below.
            const auto name = surfaceName (button->getControlNumber());
            // A 20-wide name in a 42-wide area gets a 24-wide ground; a 60-wide one is held to 42
            // and its text squeezed.
            const auto width = juce::jmin ((float) area.getWidth(), g.getCurrentFont().getStringWidthFloat (name) + 4.0f);
            const auto ground = area.toFloat().withSizeKeepingCentre (width, (float) area.getHeight());
            g.setColour (juce::Colour (0xe6ffffff));
            g.fillRoundedRectangle (ground, 2.0f);
            g.setColour (juce::Colours::black);
            g.drawFittedText (name, area, juce::Justification::centred, 1, 0.6f);
        }
    }

    // Drawn after the names and before the circles, so a flash tints names but leaves circles
    // clear.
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
