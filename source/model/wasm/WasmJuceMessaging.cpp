// JUCE's message queue in the browser build: a plain queue on the one thread there is. The waits that run
// the event loop (runDispatchLoopUntil) take their messages from it; nothing else of the system is there to
// post to it, and no window exists to broadcast to.
#include <juce_events/juce_events.h>
#include <deque>

namespace juce
{

namespace
{
    std::deque<MessageManager::MessageBase::Ptr>& queuedMessages()
    {
        static std::deque<MessageManager::MessageBase::Ptr> messages;
        return messages;
    }
}

bool MessageManager::postMessageToSystemQueue (MessageBase* message)
{
    queuedMessages().emplace_back (message);
    return true;
}

void MessageManager::doPlatformSpecificInitialisation() {}

void MessageManager::doPlatformSpecificShutdown()
{
    queuedMessages().clear();
}

void MessageManager::broadcastMessage (const String&) {}

bool dispatchNextMessageOnSystemQueue (bool)
{
    auto& messages = queuedMessages();

    if (messages.empty())
        return false;

    const auto next = messages.front();
    messages.pop_front();
    next->messageCallback();
    return true;
}

} // namespace juce
