#include "ui/NativeDesktop.h"

#include <dlfcn.h>

namespace omro
{

namespace
{
    // The few Xlib calls used here, from libX11 loaded at run time. The types are Xlib's own, by value.
    struct Xlib
    {
        using Display = void;
        using Window = unsigned long;
        using Atom = unsigned long;

        Display* (*openDisplay) (const char*) = nullptr;
        int (*closeDisplay) (Display*) = nullptr;
        Atom (*internAtom) (Display*, const char*, int) = nullptr;
        int (*changeProperty) (Display*, Window, Atom, Atom, int, int, const unsigned char*, int) = nullptr;
        int (*flush) (Display*) = nullptr;

        static Xlib& get()
        {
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
            internAtom     = reinterpret_cast<decltype (internAtom)>     (dlsym (library, "XInternAtom"));
            changeProperty = reinterpret_cast<decltype (changeProperty)> (dlsym (library, "XChangeProperty"));
            flush          = reinterpret_cast<decltype (flush)>          (dlsym (library, "XFlush"));

            if (openDisplay == nullptr || closeDisplay == nullptr || internAtom == nullptr || changeProperty == nullptr)
                flush = nullptr;
        }
    };

    // A connection of its own to the display the framework uses (the one DISPLAY names), opened by the
    // check at start and kept open for the names set on it: a property may be changed from any connection.
    // Kept open also because an X server resets when its last client leaves, and refuses clients while
    // it does: a check that closed its connection again could make the framework's own connection fail.
    struct NamingConnection
    {
        Xlib::Display* display = nullptr;
        Xlib::Atom netWmName = 0, utf8String = 0;

        NamingConnection()
        {
            auto& x = Xlib::get();

            if (! x.isLoaded())
                return;

            // A server that another client's leaving has just reset takes new clients again moments later.
            for (int attempt = 0; attempt < 3 && display == nullptr; ++attempt)
            {
                if (attempt > 0)
                    juce::Thread::sleep (100);

                display = x.openDisplay (nullptr);
            }

            if (display != nullptr)
            {
                netWmName = x.internAtom (display, "_NET_WM_NAME", 0);
                utf8String = x.internAtom (display, "UTF8_STRING", 0);
            }
        }

        ~NamingConnection()
        {
            if (display != nullptr)
                Xlib::get().closeDisplay (display);
        }

        static NamingConnection& get()
        {
            static NamingConnection connection;
            return connection;
        }
    };
}

bool NativeDesktop::canOpenDisplay()
{
    return NamingConnection::get().display != nullptr;
}

void NativeDesktop::setWindowName (void* nativeWindow, const juce::String& name)
{
    auto& connection = NamingConnection::get();

    if (connection.display == nullptr || nativeWindow == nullptr)
        return;

    constexpr int propModeReplace = 0;
    const auto* text = name.toRawUTF8();
    auto& x = Xlib::get();
    x.changeProperty (connection.display, (Xlib::Window) reinterpret_cast<juce::pointer_sized_uint> (nativeWindow),
                      connection.netWmName, connection.utf8String, 8, propModeReplace,
                      reinterpret_cast<const unsigned char*> (text), (int) std::strlen (text));
    x.flush (connection.display);
}

} // namespace omro

