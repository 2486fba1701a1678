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

    // While a download or upload runs: keeps the request, tells the running scopes, and returns true;
    // otherwise returns false and keeps nothing. A later request of the same kind replaces the one kept
    // (a quit asked twice is asked about once); requests of other kinds are kept beside it. Once the last
    // scope has ended they are made from the event loop in the order their kinds first came, each after
    // the one before has returned, so that no two questions are open at once.
    static bool holdWhileRunning (std::function<void()> request, const juce::String& kind = {});
};

} // namespace vexlar
