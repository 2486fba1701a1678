#include "ui/EventLoopNudger.h"

#include <juce_events/native/juce_linux_EventLoopInternal.h>
#include <array>
#include <fcntl.h>
#include <vector>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace juce
{
    // The loop's own single pass (juce_linux_Messaging.cpp), which the framework declares only inside it.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace omro
{

namespace
{
    // The display connection is a socket with a peer address (a named or abstract Unix socket, or TCP);
    // the loop's own message queue is an unnamed socket pair.
    bool isDisplayConnection (int fd)
    {
        int type = 0;
        socklen_t typeLength = sizeof (type);

        if (getsockopt (fd, SOL_SOCKET, SO_TYPE, &type, &typeLength) != 0)
            return false;

        sockaddr_storage peer {};
        socklen_t peerLength = sizeof (peer);

        if (getpeername (fd, reinterpret_cast<sockaddr*> (&peer), &peerLength) != 0)
            return false;

        if (peer.ss_family == AF_UNIX)
            return peerLength > (socklen_t) offsetof (sockaddr_un, sun_path) + 1;

        return peer.ss_family == AF_INET || peer.ss_family == AF_INET6;
    }

    void handOnQueuedWindowEvents (int ownDescriptor)
    {
        for (auto fd : juce::LinuxEventLoopInternal::getRegisteredFds())
            if (fd != ownDescriptor && isDisplayConnection (fd))
                juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (fd);
    }
    // JUCE 7.0.5's loop on Linux gathers the callbacks of the descriptors that are ready into one vector
    // that it keeps for reuse, and calls them from it. A callback that runs a nested loop (a modal dialog,
    // the waits of a firmware upload) refills that same vector; when the refill outgrows it, the vector
    // moves and the outer loop goes on reading the memory it left: a crash, now and then, mostly as the
    // editor quits after an upgrade. Made once to hold far more descriptors than the editor ever watches,
    // the vector never moves again.
    void reserveRoomForReadyDescriptors()
    {
        constexpr int descriptors = 64;
        std::vector<std::array<int, 2>> pipes;

        for (int i = 0; i < descriptors; ++i)
        {
            std::array<int, 2> ends {};

            if (pipe2 (ends.data(), O_NONBLOCK | O_CLOEXEC) != 0)
                break;

            const char byte = 0;
            [[maybe_unused]] const auto written = ::write (ends[1], &byte, 1);
            juce::LinuxEventLoop::registerFdCallback (ends[0], [] (int fd)
            {
                char buffer[8];
                while (::read (fd, buffer, sizeof (buffer)) > 0) {}
            });
            pipes.push_back (ends);
        }

        // One pass of the loop, from outside any other, with every pipe ready at once.
        juce::dispatchNextMessageOnSystemQueue (true);

        for (const auto& ends : pipes)
        {
            juce::LinuxEventLoop::unregisterFdCallback (ends[0]);
            ::close (ends[0]);
            ::close (ends[1]);
        }
    }
}

class EventLoopNudger::Waker final : public juce::Thread
{
public:
    explicit Waker (int writeEnd) : juce::Thread ("event loop nudger"), descriptor (writeEnd) {}

    void run() override
    {
        while (! threadShouldExit())
        {
            wait (intervalMs);

            // The pipe is non-blocking: when it is full, the loop has wake-ups enough.
            const char byte = 0;
            [[maybe_unused]] const auto written = ::write (descriptor, &byte, 1);
        }
    }

private:
    const int descriptor;
};

EventLoopNudger::EventLoopNudger()
{
    reserveRoomForReadyDescriptors();

    if (pipe2 (pipeEnds, O_NONBLOCK | O_CLOEXEC) != 0)
        return;

    juce::LinuxEventLoop::registerFdCallback (pipeEnds[0], [] (int fd)
    {
        char buffer[64];

        while (::read (fd, buffer, sizeof (buffer)) > 0)
        {
        }

        handOnQueuedWindowEvents (fd);
    });

    waker = std::make_unique<Waker> (pipeEnds[1]);
    waker->startThread();
}

EventLoopNudger::~EventLoopNudger()
{
    if (waker != nullptr)
    {
        waker->signalThreadShouldExit();
        waker->notify();
        waker->stopThread (1000);
        juce::LinuxEventLoop::unregisterFdCallback (pipeEnds[0]);
    }

    for (auto fd : pipeEnds)
        if (fd >= 0)
            ::close (fd);
}

} // namespace omro
