#include "ui/SingleInstance.h"

#include <juce_events/juce_events.h>

namespace omro
{

// Windows: JUCE's own mechanism. The first process holds a named lock of the session; a later one
// broadcasts its texts to the JUCE message windows of the session (WM_COPYDATA), and the running copy
// picks out the messages that carry this application's prefix.
namespace
{
    // A few file names at most; anything longer is no start of this application.
    constexpr int maxMessageLength = 1 << 20;

    juce::String makeKey (const juce::String& applicationName)
    {
        juce::String result;

        for (auto c : applicationName)
            result << (juce::CharacterFunctions::isLetterOrDigit (c) ? juce::String::charToString (c) : "_");

        return result;
    }
}

// Holds the lock while this process is the running copy and hears the broadcasts of later starts.
class SingleInstance::Receiver : public juce::ActionListener
{
public:
    Receiver (SingleInstance& ownerToNotify, const juce::String& lockName)
        : owner (ownerToNotify), lock (lockName)
    {
    }

    ~Receiver() override
    {
        if (listening)
            juce::MessageManager::getInstance()->deregisterBroadcastListener (this);
    }

    bool claim()
    {
        if (! lock.enter (0))
            return false;

        juce::MessageManager::getInstance()->registerBroadcastListener (this);
        listening = true;
        return true;
    }

    // The prefix, then the texts as a JSON array, which keeps every character as sent.
    void actionListenerCallback (const juce::String& message) override
    {
        const auto prefix = owner.key + "/";

        if (! message.startsWith (prefix) || message.length() > maxMessageLength)
            return;

        const auto parsed = juce::JSON::parse (message.substring (prefix.length()));
        const auto* items = parsed.getArray();

        if (items == nullptr)
            return;

        juce::StringArray texts;

        for (const auto& item : *items)
            texts.add (item.toString());

        if (owner.onAnotherInstanceStarted != nullptr)
            owner.onAnotherInstanceStarted (texts);
    }

private:
    SingleInstance& owner;
    juce::InterProcessLock lock;
    bool listening = false;
};

SingleInstance::SingleInstance (const juce::String& applicationName)
    : key (makeKey (applicationName))
{
}

SingleInstance::~SingleInstance() = default;

juce::MemoryBlock SingleInstance::getMessagePrefix() const
{
    const juce::String text = key + "/";
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

// The lock is a named object of the user's session; there is no folder to keep it in.
juce::File SingleInstance::getRuntimeFolder()
{
    return {};
}

bool SingleInstance::handOverToRunningInstance (const juce::StringArray& texts)
{
    jassert (receiver == nullptr); // claim once only

    // JUCE names the lock in the global namespace, seen by every session: the user's name keeps one user's
    // editor from standing in for another's, whose broadcasts it would never hear.
    receiver = std::make_unique<Receiver> (*this, "omroInstance_" + key + "_" + makeKey (juce::SystemStats::getLogonName()));

    if (receiver->claim())
        return false;

    receiver.reset();
    send (texts);
    return true;
}

bool SingleInstance::tryLock()
{
    return true;
}

bool SingleInstance::send (const juce::StringArray& texts)
{
    juce::Array<juce::var> items;

    for (const auto& text : texts)
        items.add (text);

    const auto message = key + "/" + juce::JSON::toString (juce::var (items), true);

    if (message.length() > maxMessageLength)
        return false;

    juce::MessageManager::broadcastMessage (message);
    return true;
}

} // namespace omro
