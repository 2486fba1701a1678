#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vexlar
{

// Makes a window that is on the desktop (not yet shown) belong to the window that holds owner: the
// window manager keeps it above that window, raises it with it and never lets a click on that window
// hide it (on X11 it is transient for it). Does nothing without an owner or before either is on the desktop.
void keepAboveOwner (juce::Component& window, juce::Component* owner);

} // namespace vexlar
