/*
 * Turns SIGINT, SIGTERM and SIGHUP into QuitSignals::noteRequest calls until the last copy of the
 * returned pointer goes, which restores the earlier handling.
 */
#include "ui/QuitSignals.h"
#include <csignal>
#include <iterator>

namespace omro
{

namespace
{
    constexpr int requestSignals[] = { SIGINT, SIGTERM, SIGHUP };

    // Runs in signal context, so noteRequest may do only async-signal-safe work: no locks, no
    // allocation.
    extern "C" void onRequestSignal (int)
    {
        QuitSignals::noteRequest (true);
    }

    // What was in place before (the framework quits at once on SIGINT; the others end the process).
    struct PreviousHandling
    {
        struct sigaction actions[std::size (requestSignals)] {};

        ~PreviousHandling()
        {
            for (size_t i = 0; i < std::size (requestSignals); ++i)
                sigaction (requestSignals[i], &actions[i], nullptr);
        }
    };
}

std::shared_ptr<void> QuitSignals::installSystemHandlers()
{
    auto previous = std::make_shared<PreviousHandling>();

    struct sigaction action {};
    action.sa_handler = onRequestSignal;
    sigemptyset (&action.sa_mask);
    // A blocking read the signal interrupts resumes instead of failing with EINTR.
    action.sa_flags = SA_RESTART;

    // Saves each old action at its signal's index, where the destructor looks for it.
    for (size_t i = 0; i < std::size (requestSignals); ++i)
        sigaction (requestSignals[i], &action, &previous->actions[i]);

    return previous;
}

} // namespace omro
