#pragma once

#include "ui/MappableButton.h"

namespace omro
{

// Drawn over the surface picture without taking any click: a small mark on each control that sends the
// same message as another, and a short flash on controls the surface has just reported touched.
class ControlMarks : public juce::Component,
                     private juce::Timer
{
public:
    // The components whose mappable buttons (direct children) stand for the controls.
    explicit ControlMarks (juce::Array<juce::Component*> sections);

    // The buttons of these control ids, in id order, wherever a section has them.
    juce::Array<MappableButton*> findButtons (const juce::Array<int>& ids) const;

    void setSharedControls (const juce::Array<int>& ids);
    const juce::Array<int>& getSharedControls() const   { return sharedControls; }

    // Flashes the controls for a moment; a new flash replaces one still showing.
    void flash (const juce::Array<int>& ids);
    const juce::Array<int>& getFlashingControls() const { return flashingControls; }

    // Writes each shown control's name on the surface under it (printed charts).
    void setShowsNames (bool shouldShow);
    bool showsNames() const                             { return namesShown; }
    // Where a control's name is written, in this component's space.
    juce::Rectangle<int> getNameArea (MappableButton& button) const;

    static constexpr int flashMilliseconds = 700;
    static constexpr juce::uint32 sharedMarkColour = 0xffff8c00;
    static constexpr juce::uint32 flashColour = 0xffffd700;

    // Where a control's mark is drawn, in this component's space; empty when the control is not shown.
    juce::Rectangle<int> getSharedMarkArea (MappableButton& button) const;

    // Whether the button is visible with every component between it and the panel holding the marks.
    bool isShown (MappableButton& button) const;

    void paint (juce::Graphics&) override;

private:
    void timerCallback() override;
    juce::Rectangle<int> areaOf (MappableButton& button) const;

    juce::Array<juce::Component*> sections;
    juce::Array<int> sharedControls, flashingControls;
    bool namesShown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlMarks)
};

} // namespace omro
