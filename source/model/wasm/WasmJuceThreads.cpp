// JUCE's threads in the browser build, which is made without -pthread: there are none. Code meant for the
// browser never waits on a thread of its own (the simulated devices answer on the message queue there).
#include <juce_core/juce_core.h>

namespace juce
{

bool Thread::createNativeThread (Priority)
{
    return false;
}

void Thread::killThread() {}

} // namespace juce
