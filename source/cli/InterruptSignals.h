#pragma once

#include <memory>

namespace omro::cli
{

// While it lives, the system's requests to interrupt or end the process (SIGINT and SIGTERM; on Windows
// also Ctrl+Break) call the handler instead; the previous handling returns when it ends. The handler runs
// in a signal context and may only touch lock-free atomics.
class InterruptSignals
{
public:
    using Handler = void (*) (int);

    explicit InterruptSignals (Handler handler);
    ~InterruptSignals();

private:
    struct Previous;
    std::unique_ptr<Previous> previous;

    InterruptSignals (const InterruptSignals&) = delete;
    InterruptSignals& operator= (const InterruptSignals&) = delete;
};

} // namespace omro::cli
