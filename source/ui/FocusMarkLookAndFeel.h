#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vexlar
{

// The framework's look, with a clear mark on the button or list that has the keyboard focus: the wizard
// and its choosers can be worked with Tab, Return and the arrows alone, so the user must see where
// the keys go.
class FocusMarkLookAndFeel final : public juce::LookAndFeel_V4
{
public:
    static constexpr juce::uint32 markColour = 0xFF1E64C8;
    static constexpr float markThickness = 2.0f;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& background,
                               bool highlighted, bool down) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool down, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;

    // The bar's text lies over its filled and its empty part alike: it is drawn in whichever of black and
    // white contrasts more with the less contrasting of the two.
    void drawProgressBar (juce::Graphics&, juce::ProgressBar&, int width, int height, double progress,
                          const juce::String& text) override;
    static juce::Colour progressTextColour (juce::Colour background, juce::Colour foreground);

    // The contrast of two colours as the web's accessibility guidelines measure it, 1 to 21.
    static double contrastRatio (juce::Colour a, juce::Colour b);
};

} // namespace vexlar
