#pragma once

#include <juce_graphics/juce_graphics.h>

namespace omro
{

// Where a window of its own (the simulated surface's) goes so that it hides as little as it can of the
// editor's picture of the surface: beside the editor's window where the screen has room (right, left,
// below, above, in that order, lined up with the editor's top or left edge); else on the screen where
// it covers least of the picture; never over the picture's middle, even when that leaves part of it off
// a small screen. Everything in screen coordinates, windows with their frames; the result is the window's
// top left corner, frame included.
juce::Point<int> placeBesideEditor (juce::Point<int> windowSize, juce::Rectangle<int> editor, juce::Rectangle<int> picture,
                                    juce::Rectangle<int> screen);

} // namespace omro
