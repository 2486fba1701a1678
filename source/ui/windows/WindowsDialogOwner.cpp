#include "ui/DialogOwner.h"

#ifndef WIN32_LEAN_AND_MEAN
 #define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
 #define NOMINMAX
#endif
#include <windows.h>

namespace vexlar
{

// An owned window stays above its owner and goes with it, which is what Windows users expect of a box.
void keepAboveOwner (juce::Component& window, juce::Component* owner)
{
    auto* ownerWindow = owner != nullptr ? owner->getTopLevelComponent() : nullptr;

    if (ownerWindow == nullptr || ownerWindow == &window || window.getPeer() == nullptr || ownerWindow->getPeer() == nullptr)
        return;

    SetWindowLongPtrW (static_cast<HWND> (window.getWindowHandle()), GWLP_HWNDPARENT,
                       reinterpret_cast<LONG_PTR> (ownerWindow->getWindowHandle()));
}

} // namespace vexlar
