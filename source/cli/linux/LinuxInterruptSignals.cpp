/*
 * Installs the handler for both signals and saves the earlier actions, which the destructor puts
 * back.
 */
#include "cli/InterruptSignals.h"

#include <csignal>

namespace omro::cli
{

struct InterruptSignals::Previous
{
    struct sigaction interrupt {}, terminate {};
};

InterruptSignals::InterruptSignals (Handler handler) : previous (std::make_unique<Previous>())
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset (&action.sa_mask);
    // Many blocking system calls then resume after the handler instead of failing with EINTR.
    action.sa_flags = SA_RESTART;

    sigaction (SIGINT, &action, &previous->interrupt);
    sigaction (SIGTERM, &action, &previous->terminate);
}

InterruptSignals::~InterruptSignals()
{
    sigaction (SIGINT, &previous->interrupt, nullptr);
    sigaction (SIGTERM, &previous->terminate, nullptr);
}

} // namespace omro::cli
