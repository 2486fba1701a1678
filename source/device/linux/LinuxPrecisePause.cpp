#include "device/PrecisePause.h"

#include <cerrno>
#include <ctime>
#include <sys/prctl.h>

namespace omro
{

namespace
{
    // About the usual lateness of a wake-up; the pause watches the clock for this long at most.
    constexpr long long earlyWakeUpNanoseconds = 80000;

    long long toNanoseconds (const timespec& t)
    {
        return (long long) t.tv_sec * 1000000000LL + t.tv_nsec;
    }

    timespec toTimespec (long long nanoseconds)
    {
        timespec t {};
        t.tv_sec = (time_t) (nanoseconds / 1000000000LL);
        t.tv_nsec = (long) (nanoseconds % 1000000000LL);
        return t;
    }
}

void pauseAtLeast (double milliseconds)
{
    if (milliseconds <= 0)
        return;

    timespec now {};
    clock_gettime (CLOCK_MONOTONIC, &now);

    const auto deadline = toNanoseconds (now) + (long long) std::ceil (milliseconds * 1.0e6);

    // Sleeps against an absolute deadline, so that a signal's early return never shortens the pause,
    // and wakes a little before it: a sleeping thread wakes some tens of microseconds late, which over
    // hundreds of pauses adds up. The clock is watched for the last stretch.
    const auto wakeUp = toTimespec (deadline - earlyWakeUpNanoseconds);
    while (clock_nanosleep (CLOCK_MONOTONIC, TIMER_ABSTIME, &wakeUp, nullptr) == EINTR)
    {}

    for (;;)
    {
        clock_gettime (CLOCK_MONOTONIC, &now);
        if (toNanoseconds (now) >= deadline)
            break;
    }
}

ScopedFineTimerSlack::ScopedFineTimerSlack()
{
    previousSlack = (long) prctl (PR_GET_TIMERSLACK, 0, 0, 0, 0);
    if (previousSlack >= 0)
        prctl (PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
}

ScopedFineTimerSlack::~ScopedFineTimerSlack()
{
    if (previousSlack > 0)
        prctl (PR_SET_TIMERSLACK, (unsigned long) previousSlack, 0, 0, 0);
}

} // namespace omro
