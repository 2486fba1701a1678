/*
 * Counts interrupts in the signal handler and leaves the warning and the decision to the main
 * thread. The count is shared by the whole process, and each new guard resets it.
 */
#include "cli/InterruptGuard.h"
#include "cli/CliCommands.h"
#include <atomic>

namespace omro::cli
{

namespace
{
    // Written by the signal handler, so lock-free: nothing else may happen there.
    std::atomic<int> interrupts { 0 };
    static_assert (std::atomic<int>::is_always_lock_free);

    extern "C" void countInterrupt (int)
    {
        interrupts.fetch_add (1, std::memory_order_relaxed);
    }
}

InterruptGuard::InterruptGuard()
{
    // Zeroed before the handler is installed; the other way round could wipe out an interrupt that
    // had just arrived.
    interrupts = 0;
    signals = std::make_unique<InterruptSignals> (countInterrupt);
}

InterruptGuard::~InterruptGuard() = default;

bool InterruptGuard::isWarningDue() const
{
    return ! warned && interrupts.load() > 0;
}

bool InterruptGuard::shouldStop()
{
    // Read once for both tests: if two interrupts came since the last call, this call warns and
    // also returns true.
    const auto count = interrupts.load();

    if (count > 0 && ! warned)
    {
        warned = true;
        printError ("Stopping now would leave the device without firmware, so the upgrade goes on. "
                    "Interrupt it once more to stop it all the same.");
    }

    return count > 1;
}

} // namespace omro::cli
