#include "firmware/BoundedDownload.h"
#include "firmware/HttpRequest.h"
#include <optional>

namespace vexlar
{

namespace
{
    constexpr int maximumRedirects = 5;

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
}

bool isRedirectStatus (int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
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
        // Redirects are followed here, one at a time, so that each target is checked before it is asked.
        auto request = requestOnce (*address, limits, deadline);

        if (! request.completed)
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
