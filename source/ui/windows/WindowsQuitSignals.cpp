#include "ui/QuitSignals.h"

#ifndef WIN32_LEAN_AND_MEAN
 #define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
 #define NOMINMAX
#endif
#include <windows.h>

namespace omro
{

namespace
{
    // Windows ends the process soon after a close, logoff or shutdown event's handler returns (five
    // seconds after a close at the latest): the editor's work is kept before that.
    constexpr int endingWaitMs = 4000;

    BOOL WINAPI onConsoleEvent (DWORD event)
    {
        switch (event)
        {
            case CTRL_C_EVENT:
            case CTRL_BREAK_EVENT:
                QuitSignals::noteRequest (true);
                return TRUE;

            case CTRL_CLOSE_EVENT:
            case CTRL_LOGOFF_EVENT:
            case CTRL_SHUTDOWN_EVENT:
                QuitSignals::noteRequest (false);
                QuitSignals::waitUntilEndingIsHandled (endingWaitMs);
                return TRUE;

            default:
                return FALSE;
        }
    }

    struct InstalledHandler
    {
        ~InstalledHandler()   { SetConsoleCtrlHandler (onConsoleEvent, FALSE); }
    };
}

std::shared_ptr<void> QuitSignals::installSystemHandlers()
{
    // The handler runs on a thread of its own, as the system calls it.
    SetConsoleCtrlHandler (onConsoleEvent, TRUE);
    return std::make_shared<InstalledHandler>();
}

} // namespace omro
