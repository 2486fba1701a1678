/*
 * Blocks the calling thread until a deadline on a clock that does not jump with the time of day,
 * and narrows that thread's timer slack for a scope.
 */
#include "device/PrecisePause.h"

#if JUCE_LINUX || JUCE_BSD
 #include <cerrno>
 #include <ctime>
#endif
#if JUCE_LINUX
 #include <sys/prctl.h>
#endif

namespace omro
{

void pauseAtLeast (double milliseconds)
{
    if (milliseconds <= 0)
        return;

   #if JUCE_LINUX || JUCE_BSD
    timespec deadline {};
    clock_gettime (CLOCK_MONOTONIC, &deadline);

    // Rounded up so a fraction is not lost: 2.0 ms gives 2000000 ns.
    const auto nanoseconds = (long long) std::ceil (milliseconds * 1.0e6);
    deadline.tv_sec += (time_t) (nanoseconds / 1000000000LL);
    deadline.tv_nsec += (long) (nanoseconds % 1000000000LL);
    // Carries into the seconds: clock_nanosleep refuses 1000000000 ns or more, and the loop below
    // would then end without a pause.
    if (deadline.tv_nsec >= 1000000000L)
    {
        deadline.tv_nsec -= 1000000000L;
        ++deadline.tv_sec;
    }

    while (clock_nanosleep (CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR)
    {}
   #else
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    juce::Thread::sleep ((int) std::ceil (milliseconds));
    while (juce::Time::getMillisecondCounterHiRes() < end)
        juce::Thread::sleep (1);
   #endif
}

ScopedFineTimerSlack::ScopedFineTimerSlack()
{
   #if JUCE_LINUX
    previousSlack = (long) prctl (PR_GET_TIMERSLACK, 0, 0, 0, 0);
    if (previousSlack >= 0)
        prctl (PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
   #endif
}

ScopedFineTimerSlack::~ScopedFineTimerSlack()
{
   #if JUCE_LINUX
    // Neither -1 (the read failed) nor 0 is written back; 0 would select the default slack.
    if (previousSlack > 0)
        prctl (PR_SET_TIMERSLACK, (unsigned long) previousSlack, 0, 0, 0);
   #endif
}

} // namespace omro
