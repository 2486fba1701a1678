#pragma once

#include <juce_core/juce_core.h>
#include <functional>

namespace vexlar
{

// Whether a firmware download or upload is under way in this process. Cutting an upload short leaves the
// device without firmware, so whoever would end the process asks here first and has its request held
// until the last download or upload has ended. Message thread only.
class UpgradeActivity
{
public:
    // Marks a download or upload for its lifetime. The callback is told the first time a request is held
    // while this one runs (the wizard says so in its status line).
    class Scope
    {
    public:
        explicit Scope (std::function<void()> onFirstHeldRequest = nullptr);
        ~Scope();

    private:
        std::function<void()> onFirstHeldRequest;
        bool told = false;
        friend class UpgradeActivity;

        JUCE_DECLARE_NON_COPYABLE (Scope)
    };

    static bool isRunning();

    // While a download or upload runs: keeps the request (a later one replaces it), tells the running
    // scopes, and returns true; the request is then made from the event loop once the last scope has
    // ended. Otherwise returns false and keeps nothing.
    static bool holdWhileRunning (std::function<void()> request);
};

} // namespace vexlar
