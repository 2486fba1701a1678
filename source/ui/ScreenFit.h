#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace omro
{

// Where and at what scale a top-level window goes so that all of it, frame included, lies in the screen's
// user area. A window that fits keeps scale 1; a larger one is scaled down uniformly until it fits.
struct ScreenFit
{
    float scale = 1.0f;
    // The window's top left corner on the screen (outside the frame's left and top edge).
    juce::Point<int> screenTopLeft;

    // The room a window manager's frame and title bar take around a window with the native title bar,
    // allowed for before the frame's real size is known.
    static juce::BorderSize<int> assumedFrame() { return { 40, 4, 4, 4 }; }

    // Centred in the area, or kept at its centre when it is already placed.
    static ScreenFit compute (juce::Point<int> windowSize, juce::BorderSize<int> frame, juce::Rectangle<int> userArea);

    // The user area of the display that holds the largest part of the window (of the main display
    // when the window is not yet placed).
    static juce::Rectangle<int> userAreaFor (const juce::Component& window);

    // Places a top-level window whose getDesktopScaleFactor returns the global scale times fit.scale.
    static void place (juce::Component& window, const ScreenFit& fit);
};

} // namespace omro
