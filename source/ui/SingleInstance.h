#pragma once

#include <juce_events/juce_events.h>
#include <functional>
#include <memory>

namespace omro
{

// Keeps one running copy of the application per user. The first process claims a lock and listens on a
// named pipe; a later process finds the lock taken, hands a list of texts (what the running copy is to
// do) over through the pipe and quits. The texts arrive exactly as sent, whatever characters they hold. Lock and pipe live in the user's private runtime folder ($XDG_RUNTIME_DIR, or a folder of the
// user's own with mode 0700 under /tmp), so only processes of the same user on this machine can reach
// the pipe. On Windows JUCE's own mechanism does the same: a named lock of the session and a broadcast to
// the running copy's message window.
class SingleInstance
{
public:
    // Everything is keyed by the application name.
    explicit SingleInstance (const juce::String& applicationName);
    ~SingleInstance();

    // Claims the running-instance role. When another instance holds it, sends it the texts and returns
    // true (this process should quit); otherwise starts listening and returns false. Also returns false
    // when no private runtime folder can be had: the rule is then not enforced.
    bool handOverToRunningInstance (const juce::StringArray& texts);

    // Called on the message thread with the texts of each later start, while this process is the
    // running instance.
    std::function<void (const juce::StringArray& texts)> onAnotherInstanceStarted;

    // The folder the lock and the pipe go in; an invalid File when there is no private one.
    static juce::File getRuntimeFolder();

private:
    class Receiver;
    bool tryLock();
    bool send (const juce::StringArray& texts);
    juce::MemoryBlock getMessagePrefix() const;

    const juce::String key;
    juce::File folder;
    int lockHandle = -1;
    std::unique_ptr<Receiver> receiver;

    JUCE_DECLARE_NON_COPYABLE (SingleInstance)
};

} // namespace omro
