#include "ui/RepaintPump.h"

#include <windows.h>

namespace omro
{

namespace
{
    // About 60 times a second, as the display's own refresh would.
    constexpr int intervalMs = 16;
}

class RepaintPump::Timer : private juce::Timer
{
public:
    Timer() { startTimer (intervalMs); }
    ~Timer() override { stopTimer(); }

private:
    void timerCallback() override
    {
        for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
            if (auto* peer = juce::ComponentPeer::getPeer (i))
                peer->performAnyPendingRepaintsNow();
    }
};

RepaintPump::RepaintPump()
{
    if (isRunningUnderWine())
        timer = std::make_unique<Timer>();
}

RepaintPump::~RepaintPump() = default;

// Wine's ntdll exports wine_get_version; Windows' own does not.
bool RepaintPump::isRunningUnderWine()
{
    const auto ntdll = GetModuleHandleW (L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress (ntdll, "wine_get_version") != nullptr;
}

} // namespace omro
