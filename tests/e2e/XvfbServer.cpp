/*
 * Starts Xvfb as a child process, learns its display number through a pipe and ends the process
 * again in the destructor. The constructor tells of failure only by leaving the display empty. A
 * server that was too slow to answer may still be running then, so its process id is kept for the
 * destructor, which first asks it to end and then forces it, reaping it through waitForEnd.
 */
#include "e2e/XvfbServer.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace omro::test
{

namespace
{
    constexpr int startTimeoutMs = 30000;
    constexpr int endTimeoutMs = 10000;

    // Whether the child PID ended within TIMEOUTMS (it is reaped then).
    bool waitForEnd (pid_t pid, int timeoutMs)
    {
        for (int waited = 0; waited <= timeoutMs; waited += 20)
        {
            int status = 0;
            const auto ended = waitpid (pid, &status, WNOHANG);

            // ECHILD means there is no such child left to wait for, so that counts as ended too.
            if (ended == pid || (ended < 0 && errno == ECHILD))
                return true;

            usleep (20 * 1000);
        }

        return false;
    }
}

XvfbServer::XvfbServer (int width, int height)
{
    int numberPipe[2];

    if (pipe2 (numberPipe, O_CLOEXEC) != 0)
        return;

    // The server writes its display number to descriptor 3 once it takes connections.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, numberPipe[1], 3);
    posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);

    const auto screen = juce::String (width) + "x" + juce::String (height) + "x24";
    const char* arguments[] = { "Xvfb", "-displayfd", "3", "-screen", "0", screen.toRawUTF8(), "-nolisten", "tcp", nullptr };
    const auto spawned = posix_spawnp (&server, "Xvfb", &actions, nullptr, const_cast<char**> (arguments), environ);
    posix_spawn_file_actions_destroy (&actions);
    // While the parent held a write end, read would not report end of file for a server that died
    // early.
    close (numberPipe[1]);

    if (spawned != 0)
    {
        // The id is unspecified after a failed spawn; -1 makes the destructor leave it alone.
        server = -1;
        close (numberPipe[0]);
        return;
    }

    juce::String number;
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) startTimeoutMs;

    while (! number.endsWithChar ('\n') && juce::Time::getMillisecondCounter() < deadline)
    {
        pollfd readable { numberPipe[0], POLLIN, 0 };

        if (poll (&readable, 1, 100) <= 0)
            continue;

        char buffer[16];
        const auto got = read (numberPipe[0], buffer, sizeof (buffer));

        if (got <= 0)
            break; // the server ended without a display

        number += juce::String (buffer, (size_t) got);
    }

    close (numberPipe[0]);

    // The newline proves that the number is whole: "99\n" gives ":99", while a lone "9" at the
    // deadline gives nothing.
    if (number.endsWithChar ('\n') && number.trim().containsOnly ("0123456789"))
        display = ":" + number.trim();
}

XvfbServer::~XvfbServer()
{
    if (server <= 0)
        return;

    kill (server, SIGTERM);

    if (! waitForEnd (server, endTimeoutMs))
    {
        kill (server, SIGKILL);
        waitForEnd (server, endTimeoutMs);
    }
}

} // namespace omro::test
