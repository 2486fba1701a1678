#include "firmware/HttpRequest.h"

namespace vexlar
{

// JUCE's browser build has no HTTP client: no request is answered. A page downloads with its own fetch
// and hands the core the bytes.
HttpAnswer requestOnce (const juce::URL&, const DownloadLimits&, double)
{
    return {};
}

} // namespace vexlar
