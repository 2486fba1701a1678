#include "firmware/BoundedDownload.h"
#include "firmware/HttpReadSize.h"
#include <juce_events/juce_events.h>
#include <atomic>
#include <optional>
#include <thread>

namespace vexlar
{

namespace
{
    constexpr int maximumRedirects = 5;
    constexpr int waitSliceMs = 32;

    bool isRedirectStatus (int status)
    {
        return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    }

    juce::String schemeOf (const juce::URL& url)
    {
        return url.toString (false).upToFirstOccurrenceOf ("://", false, false).toLowerCase();
    }

    // The Location of a redirect, absolute or relative to the server's root.
    juce::URL redirectTarget (const juce::URL& from, const juce::String& location)
    {
        const auto text = location.trim();

        if (text.isEmpty() || text.containsAnyOf ("\r\n"))
            return {};

        if (text.startsWith ("/") && ! text.startsWith ("//"))
        {
            const auto address = from.toString (false);
            const auto afterScheme = address.indexOf ("://") + 3;
            const auto pathStart = address.indexOfChar (afterScheme, '/');
            return juce::URL ((pathStart < 0 ? address : address.substring (0, pathStart)) + text);
        }

        return juce::URL (text);
    }

    // One request, shared by the thread that runs it and the one that waits for it.
    struct Request
    {
        explicit Request (const juce::URL& url) : stream (url, false) {}

        juce::WebInputStream stream;
        std::atomic<bool> cancelled { false };
        juce::WaitableEvent finished;
        bool completed = false;
        int status = 0;
        juce::String location;
        juce::MemoryBlock body;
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

bool isAllowedRedirect (const juce::URL& requested, const juce::URL& target)
{
    const auto scheme = schemeOf (target);

    if (scheme == "https")
        return target.getDomain().isNotEmpty();

    return scheme == "http" && schemeOf (requested) == "http"
            && target.getDomain().equalsIgnoreCase (requested.getDomain())
            && target.getPort() == requested.getPort();
}

DownloadAnswer boundedGet (const juce::URL& url, const DownloadLimits& limits)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + limits.deadlineMs;
    // Held in an optional so that each hop constructs its URL afresh: JUCE's copy-assignment of a URL
    // copies its empty post data with memcpy from a null pointer, which is undefined.
    std::optional<juce::URL> address (url);

    for (int hop = 0; hop <= maximumRedirects; ++hop)
    {
        Request request (*address);
        // Redirects are followed here, one at a time, so that each target is checked before it is asked.
        request.stream.withConnectionTimeout (limits.connectionTimeoutMs).withNumRedirectsToFollow (0);

        std::thread worker ([&request, &limits] { runRequest (request, limits); });
        const bool inTime = waitFor (request, deadline);

        if (! inTime)
        {
            request.cancelled = true;
            request.stream.cancel();
        }

        worker.join();

        if (! inTime || ! request.completed)
            return {};

        if (! isRedirectStatus (request.status))
        {
            DownloadAnswer answer;
            answer.completed = true;
            answer.statusCode = request.status;
            answer.body = std::move (request.body);
            return answer;
        }

        const auto next = redirectTarget (*address, request.location);

        if (next.isEmpty() || ! isAllowedRedirect (url, next))
            return {};

        address.emplace (next);
    }

    return {};
}

} // namespace vexlar
