#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vexlar
{

// Tells the window manager that a window on the desktop keeps its present size, so that it offers no
// maximize button or command for it. To be called again whenever the framework has placed the window
// (moved, resized, and once more as it is first painted, when the framework places it again): on X11 the
// framework then replaces the size hints with a position alone.
void keepWindowSizeFixed (juce::Component& window);

} // namespace vexlar
