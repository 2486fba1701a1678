/*
 * Lets the stock look draw a button or combo box first, then adds a rounded outline on top when it
 * has the keyboard focus.
 */
#include "ui/FocusMarkLookAndFeel.h"

namespace vexlar
{

namespace
{
    void drawMark (juce::Graphics& g, juce::Rectangle<int> bounds, float cornerSize)
    {
        g.setColour (juce::Colour (FocusMarkLookAndFeel::markColour));
        // The stroke is centred on its path, so insetting by half the thickness, 1 of 2 pixels,
        // keeps it from being clipped at the edge.
        g.drawRoundedRectangle (bounds.toFloat().reduced (FocusMarkLookAndFeel::markThickness / 2.0f), cornerSize,
                                FocusMarkLookAndFeel::markThickness);
    }
}

void FocusMarkLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                                                 bool highlighted, bool down)
{
    juce::LookAndFeel_V4::drawButtonBackground (g, button, background, highlighted, down);

    if (button.hasKeyboardFocus (false) && button.isEnabled())
        drawMark (g, button.getLocalBounds(), 4.0f);
}

void FocusMarkLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool down, int buttonX, int buttonY,
                                         int buttonW, int buttonH, juce::ComboBox& box)
{
    juce::LookAndFeel_V4::drawComboBox (g, width, height, down, buttonX, buttonY, buttonW, buttonH, box);

    // Passing true also counts focus held by a child of the box, such as its text label.
    if (box.hasKeyboardFocus (true))
        drawMark (g, { 0, 0, width, height }, 3.0f);
}

} // namespace vexlar
