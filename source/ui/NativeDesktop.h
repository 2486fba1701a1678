#pragma once

#include <juce_core/juce_core.h>

namespace omro
{

// What the editor needs from the desktop's window system beyond the framework. On Linux that is X11,
// whose library is loaded when first needed, as the framework loads it, so that programs that never open
// a window do not depend on it. Elsewhere the framework does all of it.
namespace NativeDesktop
{
    // True when windows can be opened: on X11, when the display that DISPLAY names accepts a connection.
    bool canOpenDisplay();

    // Sets the UTF-8 name that task bars and window lists show (_NET_WM_NAME on X11; the framework sets
    // only the older WM_NAME) of a native window.
    void setWindowName (void* nativeWindow, const juce::String& name);
}

} // namespace omro
