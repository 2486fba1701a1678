#pragma once

#include "firmware/BoundedDownload.h"

namespace vexlar
{

// The answer to one GET, redirects not followed.
struct HttpAnswer
{
    bool completed = false;             // answered before the deadline, within the limits
    int status = 0;
    juce::String location;              // of a redirect
    juce::MemoryBlock body;
};

// 301, 302, 303, 307 and 308.
bool isRedirectStatus (int status);

// One GET of the address within the limits, ending by the deadline (a getMillisecondCounterHiRes time). On
// the message thread it runs the event loop in 32 ms slices while it waits, so that windows keep repainting.
HttpAnswer requestOnce (const juce::URL& url, const DownloadLimits& limits, double deadline);

} // namespace vexlar
