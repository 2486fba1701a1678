#include "device/PrecisePause.h"

namespace omro
{

// The browser's one thread has no sleep that a page may block on: the pause watches the clock.
void pauseAtLeast (double milliseconds)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + milliseconds;

    while (juce::Time::getMillisecondCounterHiRes() < deadline)
    {}
}

// There is no timer slack to narrow.
ScopedFineTimerSlack::ScopedFineTimerSlack() {}
ScopedFineTimerSlack::~ScopedFineTimerSlack() {}

} // namespace omro
