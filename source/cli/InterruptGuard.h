#pragma once

#include "cli/InterruptSignals.h"

namespace omro::cli
{

// Holds SIGINT and SIGTERM back while an upgrade must not be cut short: instead of ending the process
// they are counted, and the main thread asks between its steps what to do. The first one only warns;
// from the second on the upgrade is to stop. The previous handling returns when the guard ends.
class InterruptGuard
{
public:
    InterruptGuard();
    ~InterruptGuard();

    // Whether an interrupt has arrived that has not been answered with the warning yet.
    bool isWarningDue() const;

    // On the main thread, between steps: prints the warning once after the first interrupt; true once a
    // second one has arrived.
    bool shouldStop();

private:
    std::unique_ptr<InterruptSignals> signals;
    bool warned = false;

    InterruptGuard (const InterruptGuard&) = delete;
    InterruptGuard& operator= (const InterruptGuard&) = delete;
};

} // namespace omro::cli
