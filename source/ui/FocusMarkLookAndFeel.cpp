/*
 * Draws the framework's own button, combo box and progress bar first and adds to the picture
 * afterwards, so the additions lie on top. Buttons and combo boxes get an outline from one shared
 * helper while they hold the keyboard focus. The progress bar's text is left out of the
 * framework's drawing and drawn here, in a colour picked by comparing contrast ratios.
 */
#include "ui/FocusMarkLookAndFeel.h"
#include <cmath>

namespace vexlar
{

namespace
{
    void drawMark (juce::Graphics& g, juce::Rectangle<int> bounds, float cornerSize)
    {
        g.setColour (juce::Colour (FocusMarkLookAndFeel::markColour));
        // The stroke is centred on its path, so the path moves in by half the thickness (1 pixel
        // for 2) and the outer edge is not clipped.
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

    // True counts focus held by a child of the box as well; the button above asks about itself
    // alone.
    if (box.hasKeyboardFocus (true))
        drawMark (g, { 0, 0, width, height }, 3.0f);
}

void FocusMarkLookAndFeel::drawProgressBar (juce::Graphics& g, juce::ProgressBar& bar, int width, int height,
                                            double progress, const juce::String& text)
{
    // Empty text keeps the framework from drawing its own under ours.
    juce::LookAndFeel_V4::drawProgressBar (g, bar, width, height, progress, {});

    if (text.isNotEmpty())
    {
        g.setColour (progressTextColour (bar.findColour (juce::ProgressBar::backgroundColourId),
                                         bar.findColour (juce::ProgressBar::foregroundColourId)));
        g.setFont ((float) height * 0.6f);
        g.drawText (text, 0, 0, width, height, juce::Justification::centred, false);
    }
}

juce::Colour FocusMarkLookAndFeel::progressTextColour (juce::Colour background, juce::Colour foreground)
{
    // White background, pure red foreground: black scores 21 and 5.25, so 5.25; white scores 1
    // against the background, so black wins. A tie goes to black.
    auto worst = [&] (juce::Colour c) { return juce::jmin (contrastRatio (c, background), contrastRatio (c, foreground)); };
    return worst (juce::Colours::black) >= worst (juce::Colours::white) ? juce::Colours::black : juce::Colours::white;
}

double FocusMarkLookAndFeel::contrastRatio (juce::Colour a, juce::Colour b)
{
    auto luminance = [] (juce::Colour c)
    {
        auto channel = [] (juce::uint8 v)
        {
            const auto s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow ((s + 0.055) / 1.055, 2.4);
        };

        return 0.2126 * channel (c.getRed()) + 0.7152 * channel (c.getGreen()) + 0.0722 * channel (c.getBlue());
    };

    const auto la = luminance (a), lb = luminance (b);
    // The lighter colour goes on top, so argument order does not matter; black and white give 1.05
    // / 0.05 = 21, equal colours 1. Alpha is ignored.
    return (juce::jmax (la, lb) + 0.05) / (juce::jmin (la, lb) + 0.05);
}

} // namespace vexlar
