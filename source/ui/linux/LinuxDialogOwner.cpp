// Xlib's declarations and the framework's own connection to the display, so that the hint is set on the
// same connection as, and so before, the request that maps the window.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "ui/DialogOwner.h"

namespace vexlar
{

void keepAboveOwner (juce::Component& window, juce::Component* owner)
{
    auto* ownerWindow = owner != nullptr ? owner->getTopLevelComponent() : nullptr;
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();

    if (ownerWindow == nullptr || ownerWindow == &window || system == nullptr || system->getDisplay() == nullptr
         || window.getPeer() == nullptr || ownerWindow->getPeer() == nullptr)
        return;

    auto transientFor = (::Window) reinterpret_cast<juce::pointer_sized_uint> (ownerWindow->getWindowHandle());
    const auto handle = (::Window) reinterpret_cast<juce::pointer_sized_uint> (window.getWindowHandle());

    const juce::XWindowSystemUtilities::ScopedXLock lock;
    juce::X11Symbols::getInstance()->xChangeProperty (system->getDisplay(), handle, XA_WM_TRANSIENT_FOR, XA_WINDOW, 32,
                                                      PropModeReplace, reinterpret_cast<const unsigned char*> (&transientFor), 1);
}

} // namespace vexlar
