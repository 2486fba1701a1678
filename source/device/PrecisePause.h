#pragma once

#include <juce_core/juce_core.h>

namespace omro
{

// Waits at least the given time, counted from the call, against an absolute deadline so that a
// signal or an early wake-up never shortens it.
void pauseAtLeast (double milliseconds);

// For its lifetime, asks the system to wake the calling thread as close to its deadlines as it can
// (Linux timer slack of 1 ns instead of 50 us), so that hundreds of short pauses do not each overshoot.
// Restores the thread's previous slack when destroyed.
class ScopedFineTimerSlack
{
public:
    ScopedFineTimerSlack();
    ~ScopedFineTimerSlack();

private:
    long previousSlack = -1;
    JUCE_DECLARE_NON_COPYABLE (ScopedFineTimerSlack)
};

} // namespace omro
