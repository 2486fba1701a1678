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
};

} // namespace vexlar
