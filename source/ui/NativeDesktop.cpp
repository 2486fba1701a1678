/*
 * Tells whether windows can be opened. On Linux it loads libX11 on first use and tries a
 * connection to the display; elsewhere the answer is a plain yes.
 */
#include "ui/NativeDesktop.h"

#if JUCE_LINUX
 #include <dlfcn.h>
#endif

namespace omro
{

#if JUCE_LINUX

namespace
{
    // The few Xlib calls used here, from libX11 loaded at run time. The types are Xlib's own, by value.
    struct Xlib
    {
        using Display = void;

        Display* (*openDisplay) (const char*) = nullptr;
        int (*closeDisplay) (Display*) = nullptr;
        int (*flush) (Display*) = nullptr;

        static Xlib& get()
        {
            // Built once, on the first call; the library is never closed, so the function pointers
            // stay valid.
            static Xlib xlib;
            return xlib;
        }

        bool isLoaded() const noexcept { return flush != nullptr; }

    private:
        Xlib()
        {
            auto* library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);

            if (library == nullptr)
                return;

            openDisplay    = reinterpret_cast<decltype (openDisplay)>    (dlsym (library, "XOpenDisplay"));
            closeDisplay   = reinterpret_cast<decltype (closeDisplay)>   (dlsym (library, "XCloseDisplay"));
            flush          = reinterpret_cast<decltype (flush)>          (dlsym (library, "XFlush"));

            // flush doubles as the loaded mark: clearing it makes isLoaded false when either of
            // the other two functions is missing.
            if (openDisplay == nullptr || closeDisplay == nullptr)
                flush = nullptr;
        }
    };
}

bool NativeDesktop::canOpenDisplay()
{
    auto& x = Xlib::get();

    if (! x.isLoaded())
        return false;

    // A null name makes Xlib use the DISPLAY variable. The connection is only a probe and is
    // closed at once.
    auto* display = x.openDisplay (nullptr);

    if (display == nullptr)
        return false;

    x.closeDisplay (display);
    return true;
}

#else

bool NativeDesktop::canOpenDisplay()                        { return true; }

#endif

} // namespace omro
