#include "device/PrecisePause.h"

namespace omro
{

// Sleeps for the whole pause, then in steps of a millisecond until the high-resolution counter says it
// has passed: a sleep may end early here.
void pauseAtLeast (double milliseconds)
{
    if (milliseconds <= 0)
        return;

    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    juce::Thread::sleep ((int) std::ceil (milliseconds));
    while (juce::Time::getMillisecondCounterHiRes() < end)
        juce::Thread::sleep (1);
}

// Windows has no timer slack of a thread's own.
ScopedFineTimerSlack::ScopedFineTimerSlack() = default;
ScopedFineTimerSlack::~ScopedFineTimerSlack() = default;

} // namespace omro
