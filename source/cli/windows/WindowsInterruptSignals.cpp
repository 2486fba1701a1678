#include "cli/InterruptSignals.h"

#include <csignal>

namespace omro::cli
{

// The C runtime turns Ctrl+C into SIGINT and Ctrl+Break into SIGBREAK; each delivery resets the handler,
// so it is set again on every call.
namespace
{
    InterruptSignals::Handler currentHandler = nullptr;

    extern "C" void forward (int signal)
    {
        std::signal (signal, forward);

        if (currentHandler != nullptr)
            currentHandler (signal);
    }
}

struct InterruptSignals::Previous
{
    Handler interrupt = SIG_DFL, terminate = SIG_DFL, interruptByBreak = SIG_DFL;
};

InterruptSignals::InterruptSignals (Handler handler) : previous (std::make_unique<Previous>())
{
    currentHandler = handler;
    previous->interrupt = std::signal (SIGINT, forward);
    previous->terminate = std::signal (SIGTERM, forward);
    previous->interruptByBreak = std::signal (SIGBREAK, forward);
}

InterruptSignals::~InterruptSignals()
{
    std::signal (SIGINT, previous->interrupt);
    std::signal (SIGTERM, previous->terminate);
    std::signal (SIGBREAK, previous->interruptByBreak);
    currentHandler = nullptr;
}

} // namespace omro::cli
