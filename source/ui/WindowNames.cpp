/*
 * Polls the desktop's windows on a timer and sets a native name only where the handle is new or
 * its title differs from the one remembered in named.
 */
#include "ui/WindowNames.h"
#include "ui/NativeDesktop.h"

namespace omro
{

WindowNames::WindowNames()
{
    update();
    startTimer (intervalMs);
}

WindowNames::~WindowNames()
{
    stopTimer();
}

void WindowNames::timerCallback()
{
    update();
}

void WindowNames::update()
{
    std::map<void*, juce::String> current;

    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
    {
        auto* peer = juce::ComponentPeer::getPeer (i);
        auto* window = peer != nullptr ? peer->getNativeHandle() : nullptr;

        if (window == nullptr)
            continue;

        const auto title = peer->getComponent().getName();
        const auto known = named.find (window);

        if (known == named.end() || known->second != title)
            NativeDesktop::setWindowName (window, title);

        // Unchanged windows are recorded too, because this map replaces named; one left out would
        // be named again on the next pass.
        current[window] = title;
    }

    // Windows that are gone are forgotten; a new one may get the same handle.
    named = std::move (current);
}

} // namespace omro
