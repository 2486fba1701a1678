#pragma once

#include "model/ControlBinding.h"
#include <juce_gui_basics/juce_gui_basics.h>

namespace omro
{

// The on-screen button of one hardware control (its ControlBinding). Its text is what the control sends in
// the current mode;
// its toggle state marks the control selected in the editor (set by the main panel, never by the button).
class MappableButton : public juce::TextButton
{
public:
    explicit MappableButton (const juce::String& componentName);

    virtual void refreshLabel();
    virtual juce::String getLabelText();
    // The control's name on the surface and what it sends, as its tooltip shows them:
    // "REC 1: Note C(-1), channel 1"; in HUI the function, "REC 1: REC.1".
    juce::String getHoverText();

    // When set, the text goes to this label instead of the button's face. Not owned.
    void setDisplayLabel (juce::Label* label);
    void setKind (ControlKind newKind) { binding.setKind (newKind); }
    ControlKind getKind() const { return binding.getKind(); }
    int getControlNumber() const { return binding.getControlNumber(); }
    int getDataValue() const { return binding.getDataValue(); }
    bool isBound() const { return binding.isBound(); }

    // Binds the button to a "control" node of the current mapping.
    void attachToControl (juce::ValueTree control);

    // Each edit writes the current mode's working table and the control node, then relabels.
    // An unbound button ignores them.
    void setChannel (int channel);
    void setType (int typeNibble);
    void setValue (int value);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    // The caption as it is drawn on the face: squeezed to as little as half its width before it is cut.
    juce::GlyphArrangement layoutCaption();
    static constexpr float minimumCaptionScale = 0.5f;

private:
    juce::Label* displayLabel = nullptr;
    ControlBinding binding;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MappableButton)
};

} // namespace omro
