#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace omro
{

// Pushes out the windows' pending repaints from a timer of the application's own where the system's
// repaint thread never runs: under Wine, JUCE 7.0.5 on Windows repaints from a thread that waits on the
// display's vertical blank, which Wine stubs, so nothing changes on screen after the first paint.
// Does nothing elsewhere.
class RepaintPump
{
public:
    RepaintPump();
    ~RepaintPump();

    // Whether this process runs under Wine.
    static bool isRunningUnderWine();

private:
    class Timer;
    std::unique_ptr<Timer> timer;

    JUCE_DECLARE_NON_COPYABLE (RepaintPump)
};

} // namespace omro
