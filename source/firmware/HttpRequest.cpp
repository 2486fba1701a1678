#include "firmware/HttpRequest.h"
#include "firmware/HttpReadSize.h"
#include <juce_events/juce_events.h>
#include <atomic>
#include <thread>

namespace vexlar
{

namespace
{
    constexpr int waitSliceMs = 32;

    // One request, shared by the thread that runs it and the one that waits for it.
    struct Request : HttpAnswer
    {
        explicit Request (const juce::URL& url) : stream (url, false) {}

        juce::WebInputStream stream;
        std::atomic<bool> cancelled { false };
        juce::WaitableEvent finished;
    };

    void runRequest (Request& request, const DownloadLimits& limits)
    {
        auto& stream = request.stream;

        // JUCE reports a connection whose transfer then broke off (headers that never ended) as made.
        if (stream.connect (nullptr) && ! stream.isError())
        {
            request.status = stream.getStatusCode();

            if (isRedirectStatus (request.status))
            {
                request.location = stream.getResponseHeaders()["Location"];
                request.completed = true;
            }
            else if (! limits.readBody)
            {
                request.completed = true;
            }
            else
            {
                const auto slice = (size_t) largestHttpRead();
                juce::HeapBlock<char> buffer (slice);
                // Grows by doubling, as reads may bring one byte each.
                juce::MemoryOutputStream received;

                for (;;)
                {
                    const auto room = limits.maximumBytes + 1 - received.getDataSize();
                    const auto n = stream.read (buffer, (int) juce::jmin (slice, room));

                    if (n < 0 || request.cancelled)
                        break;

                    received.write (buffer, (size_t) n);

                    if (received.getDataSize() > limits.maximumBytes)
                        break;

                    if (n == 0)
                    {
                        // The end of the answer, unless the transfer broke off.
                        request.completed = ! stream.isError();
                        break;
                    }
                }

                request.body = received.getMemoryBlock();
            }
        }

        request.finished.signal();
    }

    // Waits for the request until the deadline, keeping the event loop running on the message thread.
    bool waitFor (Request& request, double deadline)
    {
        auto* mm = juce::MessageManager::getInstanceWithoutCreating();
        const bool pump = mm != nullptr && mm->isThisTheMessageThread();

        for (;;)
        {
            const auto left = deadline - juce::Time::getMillisecondCounterHiRes();

            if (left <= 0)
                return request.finished.wait (0);

            if (pump)
            {
                if (request.finished.wait (0))
                    return true;

                mm->runDispatchLoopUntil (juce::jmin (waitSliceMs, (int) left + 1));
            }
            else if (request.finished.wait (left))
            {
                return true;
            }
        }
    }
}

HttpAnswer requestOnce (const juce::URL& url, const DownloadLimits& limits, double deadline)
{
    Request request (url);
    request.stream.withConnectionTimeout (limits.connectionTimeoutMs).withNumRedirectsToFollow (0);

    std::thread worker ([&request, &limits] { runRequest (request, limits); });
    const bool inTime = waitFor (request, deadline);

    if (! inTime)
    {
        request.cancelled = true;
        request.stream.cancel();
    }

    worker.join();

    if (! inTime)
        return {};

    return static_cast<HttpAnswer&&> (request);
}

} // namespace vexlar
