#include "ui/EventLoopNudger.h"

namespace omro
{

// The message loop on Windows wakes for every window message and for a quit, so it needs no nudging.
class EventLoopNudger::Waker {};

EventLoopNudger::EventLoopNudger() = default;
EventLoopNudger::~EventLoopNudger() = default;

} // namespace omro
