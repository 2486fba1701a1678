#include "ui/QuitSignals.h"
#include <gtest/gtest.h>
#include <atomic>
#include <csignal>

using omro::QuitSignals;

namespace
{
    std::atomic<int> earlierHandlerCalls { 0 };
    extern "C" void earlierHandler (int) { ++earlierHandlerCalls; }

    bool dispatchUntil (const std::function<bool()>& condition)
    {
        for (int i = 0; i < 100 && ! condition(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        return condition();
    }
}

// SIGINT, SIGTERM and SIGHUP reach the editor as requests handed on from its event loop, never from
// inside the signal handler; whatever handled them before takes them again once the editor lets go.
TEST (QuitSignals, eachSignalIsACloseRequestFromTheEventLoopAndTheEarlierHandlingReturnsAfterwards)
{
    const int signals[] = { SIGINT, SIGTERM, SIGHUP };
    struct sigaction own {}, saved[3] {};
    own.sa_handler = earlierHandler;
    sigemptyset (&own.sa_mask);

    for (int i = 0; i < 3; ++i)
        sigaction (signals[i], &own, &saved[i]);

    {
        QuitSignals quitSignals;
        int closeRequests = 0, endings = 0;
        quitSignals.onCloseRequest = [&] { ++closeRequests; };
        quitSignals.onEndingNow = [&] { ++endings; };

        for (const auto signal : signals)
            std::raise (signal);

        EXPECT_EQ (closeRequests, 0) << "handed on inside the signal handler";
        EXPECT_TRUE (dispatchUntil ([&] { return closeRequests == 3; })) << closeRequests;
        EXPECT_EQ (endings, 0);
        EXPECT_EQ (earlierHandlerCalls.load(), 0);

        // A session's end is handed on at once, and a system's handler waiting for it goes on.
        QuitSignals::handEndingOnNow();
        EXPECT_EQ (endings, 1);
        EXPECT_TRUE (QuitSignals::waitUntilEndingIsHandled (0));
    }

    for (const auto signal : signals)
        std::raise (signal);

    EXPECT_EQ (earlierHandlerCalls.load(), 3);

    for (int i = 0; i < 3; ++i)
        sigaction (signals[i], &saved[i], nullptr);
}
