// Xlib's declarations and the framework's own binding of it, whose handler this one goes before.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#include "ui/DisplayLoss.h"

namespace omro
{

namespace
{
    std::function<void()>& lastWordsToSay()
    {
        static std::function<void()> lastWords;
        return lastWords;
    }

    XIOErrorHandler& previousHandler()
    {
        static XIOErrorHandler handler = nullptr;
        return handler;
    }

    // Xlib ends the process once this returns; the framework's handler, called last, stops its loop.
    int onBrokenConnection (::Display* display)
    {
        if (auto lastWords = std::exchange (lastWordsToSay(), nullptr))
            lastWords();

        return previousHandler() != nullptr ? previousHandler() (display) : 0;
    }
}

void whenDisplayIsLost (std::function<void()> lastWords)
{
    // The framework puts its own handler in place when it first talks to the display.
    if (juce::XWindowSystem::getInstanceWithoutCreating() == nullptr)
        return;

    const bool first = lastWordsToSay() == nullptr && previousHandler() == nullptr;
    lastWordsToSay() = std::move (lastWords);

    if (first)
        previousHandler() = juce::X11Symbols::getInstance()->xSetIOErrorHandler (onBrokenConnection);
}

} // namespace omro
