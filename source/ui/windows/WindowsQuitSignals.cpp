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

    // The end of the session comes to every window as WM_QUERYENDSESSION, which the framework answers by
    // asking the application to quit, and so by the question; an unanswered question would hold up the
    // session's end until Windows ends the process with the work unsaved. Seen here first, on the
    // message thread, it ends the editor without asking.
    LRESULT CALLBACK onWindowMessage (int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HC_ACTION && reinterpret_cast<const CWPSTRUCT*> (lParam)->message == WM_QUERYENDSESSION)
            QuitSignals::handEndingOnNow();

        return CallNextHookEx (nullptr, code, wParam, lParam);
    }

    struct InstalledHandlers
    {
        HHOOK windowMessages = nullptr;

        ~InstalledHandlers()
        {
            if (windowMessages != nullptr)
                UnhookWindowsHookEx (windowMessages);

            SetConsoleCtrlHandler (onConsoleEvent, FALSE);
        }
    };
}

std::shared_ptr<void> QuitSignals::installSystemHandlers()
{
    auto installed = std::make_shared<InstalledHandlers>();

    // The console's handler runs on a thread of its own, as the system calls it; the hook on this
    // thread, which owns the windows.
    SetConsoleCtrlHandler (onConsoleEvent, TRUE);
    installed->windowMessages = SetWindowsHookExW (WH_CALLWNDPROC, onWindowMessage, nullptr, GetCurrentThreadId());
    return installed;
}

} // namespace omro
