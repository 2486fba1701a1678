#include "firmware/UpgradeActivity.h"
#include <juce_events/juce_events.h>
#include <algorithm>
#include <vector>

namespace vexlar
{

namespace
{
    std::vector<UpgradeActivity::Scope*>& runningScopes()
    {
        static std::vector<UpgradeActivity::Scope*> scopes;
        return scopes;
    }

    struct HeldRequest
    {
        juce::String kind;
        std::function<void()> request;
    };

    std::vector<HeldRequest>& heldRequests()
    {
        static std::vector<HeldRequest> requests;
        return requests;
    }

    // Makes the first request kept; the next follows from the event loop once it has returned, unless
    // another download or upload has begun meanwhile, whose end then goes on with them.
    void makeNextHeldRequest()
    {
        auto& requests = heldRequests();

        if (requests.empty() || UpgradeActivity::isRunning())
            return;

        auto request = std::move (requests.front().request);
        requests.erase (requests.begin());
        request();

        if (! heldRequests().empty())
            juce::MessageManager::callAsync (makeNextHeldRequest);
    }
}

UpgradeActivity::Scope::Scope (std::function<void()> callback)
    : onFirstHeldRequest (std::move (callback))
{
    JUCE_ASSERT_MESSAGE_THREAD
    runningScopes().push_back (this);
}

UpgradeActivity::Scope::~Scope()
{
    auto& scopes = runningScopes();
    scopes.erase (std::remove (scopes.begin(), scopes.end(), this), scopes.end());

    // Made after the step that ran this scope has returned, not from inside it.
    if (scopes.empty() && ! heldRequests().empty())
        juce::MessageManager::callAsync (makeNextHeldRequest);
}

bool UpgradeActivity::isRunning()
{
    return ! runningScopes().empty();
}

bool UpgradeActivity::holdWhileRunning (std::function<void()> request, const juce::String& kind)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (! isRunning())
        return false;

    auto& requests = heldRequests();
    const auto same = std::find_if (requests.begin(), requests.end(), [&] (const HeldRequest& held) { return held.kind == kind; });

    if (same != requests.end())
        same->request = std::move (request);
    else
        requests.push_back ({ kind, std::move (request) });

    // By index: a callback may run the event loop, where scopes begin and end.
    for (size_t i = 0; i < runningScopes().size(); ++i)
    {
        auto* scope = runningScopes()[i];

        if (! scope->told)
        {
            scope->told = true;

            if (scope->onFirstHeldRequest != nullptr)
                scope->onFirstHeldRequest();
        }
    }

    return true;
}

} // namespace vexlar
