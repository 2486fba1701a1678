#pragma once

#include <juce_events/juce_events.h>
#include <memory>

namespace omro
{

// Keeps the event loop from sleeping while work waits for it. JUCE's loop on Linux sleeps until one of
// the descriptors it watches becomes readable, and two kinds of work never make one readable:
// - window-system events that Xlib read off the display connection while answering some other call
//   (a repaint, a focus change) wait in Xlib's own queue until something else arrives on the
//   connection; a window manager's close request could wait there for good;
// - a quit received inside a nested loop (a modal dialog, the waits of a firmware upload) is seen by the
//   outermost loop only when it next wakes, and after a quit nothing is posted to wake it.
// A thread of this object wakes the loop twenty times a second through a pipe of its own; each time the
// loop hands on the events waiting in Xlib's queue. Does nothing on other systems.
class EventLoopNudger
{
public:
    EventLoopNudger();
    ~EventLoopNudger();

    static constexpr int intervalMs = 50;

private:
    // The thread and its pipe (linux/LinuxEventLoopNudger.cpp); none on other systems.
    class Waker;
    int pipeEnds[2] { -1, -1 };
    std::unique_ptr<Waker> waker;

    JUCE_DECLARE_NON_COPYABLE (EventLoopNudger)
};

} // namespace omro
