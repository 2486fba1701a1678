#include "ui/QuitSignals.h"
#include <atomic>
#include <chrono>
#include <thread>

namespace omro
{

namespace
{
    static_assert (std::atomic<int>::is_always_lock_free, "a signal handler may only touch lock-free atomics");

    std::atomic<int> closeRequests { 0 }, endingRequests { 0 }, endingRequestsHandled { 0 };

    // Often enough that a request is answered at once as far as a user can tell.
    constexpr int pollMilliseconds = 50;
}

void QuitSignals::noteRequest (bool canBeAskedAbout) noexcept
{
    (canBeAskedAbout ? closeRequests : endingRequests).fetch_add (1);
}

bool QuitSignals::waitUntilEndingIsHandled (int timeoutMs) noexcept
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

    while (endingRequestsHandled.load() < endingRequests.load())
    {
        if (std::chrono::steady_clock::now() >= end)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }

    return true;
}

void QuitSignals::handEndingOnNow()
{
    JUCE_ASSERT_MESSAGE_THREAD
    noteRequest (false);

    if (current != nullptr)
        current->timerCallback();
}

QuitSignals::QuitSignals()
    : closeRequestsSeen (closeRequests.load()), endingRequestsSeen (endingRequests.load())
{
    JUCE_ASSERT_MESSAGE_THREAD
    current = this;
    systemHandlers = installSystemHandlers();
    startTimer (pollMilliseconds);
}

QuitSignals::~QuitSignals()
{
    stopTimer();
    systemHandlers = nullptr;

    if (current == this)
        current = nullptr;
}

void QuitSignals::timerCallback()
{
    // The session's end first: it does not wait, and no question asked meanwhile may hold it up.
    if (const auto ending = endingRequests.load(); ending != endingRequestsSeen)
    {
        endingRequestsSeen = ending;

        if (onEndingNow != nullptr)
            onEndingNow();

        endingRequestsHandled.store (ending);
    }

    // Each from the event loop of its own, so that a question it raises is not asked inside the timer's
    // callback and a second request is still seen while it is open.
    for (const auto requests = closeRequests.load(); closeRequestsSeen != requests; ++closeRequestsSeen)
        juce::MessageManager::callAsync ([safe = juce::WeakReference<QuitSignals> (this)]
        {
            if (safe != nullptr && safe->onCloseRequest != nullptr)
                safe->onCloseRequest();
        });
}

} // namespace omro
