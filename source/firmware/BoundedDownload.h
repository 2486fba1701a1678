#pragma once

#include <juce_core/juce_core.h>

namespace vexlar
{

// What one download may cost. The deadline covers the whole request, redirects and a server that
// trickles its answer included, not only the connection.
struct DownloadLimits
{
    size_t maximumBytes = 0;            // a longer body fails the download
    int deadlineMs = 10000;
    int connectionTimeoutMs = 3500;
    bool readBody = true;               // false: only the status of the answer is wanted
};

struct DownloadAnswer
{
    bool completed = false;             // answered within the limits (body read in full when wanted)
    int statusCode = 0;
    juce::MemoryBlock body;
};

// Whether a redirect of a request for the first address may lead to the second: only to https, and for a
// plain http request also to the same scheme, host and port.
bool isAllowedRedirect (const juce::URL& requested, const juce::URL& target);

// A GET of the address within the limits, following up to 5 allowed redirects. On the message thread it
// runs the event loop in 32 ms slices while it waits, so that windows keep repainting. https answers are
// checked against the system's CA store and the server's name, as curl does by default; nothing here
// turns that off.
DownloadAnswer boundedGet (const juce::URL& url, const DownloadLimits& limits);

} // namespace vexlar
