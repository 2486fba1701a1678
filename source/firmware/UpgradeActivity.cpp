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

    std::function<void()>& heldRequest()
    {
        static std::function<void()> request;
        return request;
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

    if (scopes.empty() && heldRequest() != nullptr)
    {
        // Made after the step that ran this scope has returned, not from inside it.
        juce::MessageManager::callAsync (std::exchange (heldRequest(), nullptr));
    }
}

bool UpgradeActivity::isRunning()
{
    return ! runningScopes().empty();
}

bool UpgradeActivity::holdWhileRunning (std::function<void()> request)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (! isRunning())
        return false;

    heldRequest() = std::move (request);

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
