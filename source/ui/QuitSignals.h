#pragma once

#include <juce_events/juce_events.h>
#include <functional>
#include <memory>

namespace omro
{

// The requests to end the editor that come from outside its windows: on Linux SIGINT (Ctrl+C in the
// terminal), SIGTERM (kill, a logout, a shutdown) and SIGHUP (the terminal closed); on Windows the
// console's Ctrl+C and Ctrl+Break, its close, logoff and shutdown events, and the end of the session
// the windows are told of (which is handed on at once, before the framework asks to quit). The system's handler only
// counts each request in a lock-free atomic, which is all a signal handler may safely do; a timer on the
// message thread hands the requests on from the event loop. While it lives the system's handling is
// replaced; it is put back when it goes.
class QuitSignals : private juce::Timer
{
public:
    QuitSignals();
    ~QuitSignals() override;

    // A request that can be asked about, as the close button is.
    std::function<void()> onCloseRequest;
    // A request that cannot wait for an answer (the desktop session is ending): whatever must outlive the
    // process is to be kept before this returns.
    std::function<void()> onEndingNow;

    // What the system's handler calls; async-signal-safe.
    static void noteRequest (bool canBeAskedAbout) noexcept;
    // On the message thread: a request that cannot wait, handed on before this returns.
    static void handEndingOnNow();
    // For a system that ends the process when its handler returns: waits, at most timeoutMs, until every
    // request that cannot wait has been handed on and onEndingNow has returned. Not for a signal handler.
    static bool waitUntilEndingIsHandled (int timeoutMs) noexcept;

private:
    void timerCallback() override;

    // Puts the handler in place; the system's own handling returns when the result goes
    // (linux/LinuxQuitSignals.cpp, windows/WindowsQuitSignals.cpp).
    static std::shared_ptr<void> installSystemHandlers();

    std::shared_ptr<void> systemHandlers;
    int closeRequestsSeen = 0, endingRequestsSeen = 0;
    static inline QuitSignals* current = nullptr;

    JUCE_DECLARE_WEAK_REFERENCEABLE (QuitSignals)
    JUCE_DECLARE_NON_COPYABLE (QuitSignals)
};

} // namespace omro
