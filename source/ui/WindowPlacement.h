#pragma once

#include <juce_graphics/juce_graphics.h>
#include <vector>

namespace omro
{

// Where, in which of its layouts and at what scale a window of its own (the simulated surface's) goes so
// that it hides as little as it can of the editor's picture of the surface and never its middle.
struct WindowPlacement
{
    int layout = 0;            // the index of the layout taken
    float scale = 1.0f;        // the content's scale; the frame keeps its size
    juce::Point<int> topLeft;  // the window's top left corner, frame included

    // The window's bounds on the screen, frame included, for a layout's content size and its frame.
    juce::Rectangle<int> boundsFor (juce::Point<int> contentSize, juce::BorderSize<int> frame) const;
};

// The window's preferred layout (the first of contentSizes) at its own size goes beside the editor's window
// where the screen has room (right, left, below, above, in that order, lined up with the editor's top or
// left edge), else where on the screen it covers least of the picture. Where that layout cannot lie whole on
// the screen clear of the picture's middle, the other layouts are tried, then each a little smaller, down
// to half its size; on a screen too small even for that, the window goes past the middle, partly off the
// screen. Screen coordinates throughout; the editor's bounds with its frame.
WindowPlacement placeBesideEditor (const std::vector<juce::Point<int>>& contentSizes, juce::BorderSize<int> frame,
                                   juce::Rectangle<int> editor, juce::Rectangle<int> picture, juce::Rectangle<int> screen);

} // namespace omro
