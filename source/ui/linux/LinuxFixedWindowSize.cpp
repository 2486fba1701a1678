// Xlib's declarations and the framework's own connection to the display.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "ui/FixedWindowSize.h"

namespace vexlar
{

void keepWindowSizeFixed (juce::Component& window)
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();

    if (system == nullptr || system->getDisplay() == nullptr || window.getPeer() == nullptr)
        return;

    auto* display = system->getDisplay();
    const auto handle = (::Window) reinterpret_cast<juce::pointer_sized_uint> (window.getWindowHandle());

    // Where the framework puts the window, in the display's pixels, as it gives the position itself.
    const auto bounds = juce::Desktop::getInstance().getDisplays().logicalToPhysical (window.getScreenBounds());
    auto& x = *juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock lock;

    if (auto* hints = x.xAllocSizeHints())
    {
        hints->flags = USPosition | USSize | PMinSize | PMaxSize;
        hints->x = bounds.getX();
        hints->y = bounds.getY();
        hints->width = hints->min_width = hints->max_width = bounds.getWidth();
        hints->height = hints->min_height = hints->max_height = bounds.getHeight();
        x.xSetWMNormalHints (display, handle, hints);
        x.xFree (hints);
    }
}

} // namespace vexlar
