#include "ui/SingleInstance.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace omro
{

namespace
{
    constexpr juce::uint32 handoverMagic = 0x4f6d726f; // "Omro"
    constexpr int sendTimeoutMs = 2000;
    // A few file names at most; anything longer is no start of this application.
    constexpr size_t maxMessageBytes = 1 << 20;

    // A folder only this user can enter: a real directory (no link), owned by us, with no access for others.
    bool isPrivateFolder (const juce::File& folder)
    {
        struct stat info;

        if (lstat (folder.getFullPathName().toRawUTF8(), &info) != 0)
            return false;

        return S_ISDIR (info.st_mode) && info.st_uid == getuid() && (info.st_mode & 077) == 0;
    }

    juce::String makeKey (const juce::String& applicationName)
    {
        juce::String result;

        for (auto c : applicationName)
            result << (juce::CharacterFunctions::isLetterOrDigit (c) ? juce::String::charToString (c) : "_");

        return result;
    }

    // The connection a later start sends its command line through; it never expects an answer.
    class Sender : public juce::InterprocessConnection
    {
    public:
        Sender() : juce::InterprocessConnection (false, handoverMagic) {}
        ~Sender() override { disconnect(); }

        void connectionMade() override {}
        void connectionLost() override {}
        void messageReceived (const juce::MemoryBlock&) override {}
    };
}

// The running instance's end of the pipe. The pipe is read with no time limit, so any number of later
// starts can write to it one after the other.
class SingleInstance::Receiver : public juce::InterprocessConnection
{
public:
    explicit Receiver (SingleInstance& ownerToNotify)
        : juce::InterprocessConnection (true, handoverMagic), owner (ownerToNotify)
    {
    }

    ~Receiver() override { disconnect(); }

    void connectionMade() override {}
    void connectionLost() override {}

    // The prefix, then each text in UTF-8 followed by a zero byte (which no text can hold).
    void messageReceived (const juce::MemoryBlock& message) override
    {
        const auto prefix = owner.getMessagePrefix();

        if (message.getSize() < prefix.getSize() || message.getSize() > maxMessageBytes
             || std::memcmp (message.getData(), prefix.getData(), prefix.getSize()) != 0)
            return;

        const auto* bytes = static_cast<const char*> (message.getData());
        juce::StringArray texts;

        for (auto start = prefix.getSize(), end = start; end < message.getSize(); ++end)
        {
            if (bytes[end] == 0)
            {
                texts.add (juce::String::fromUTF8 (bytes + start, (int) (end - start)));
                start = end + 1;
            }
        }

        if (owner.onAnotherInstanceStarted != nullptr)
            owner.onAnotherInstanceStarted (texts);
    }

private:
    SingleInstance& owner;
};

SingleInstance::SingleInstance (const juce::String& applicationName)
    : key (makeKey (applicationName))
{
}

SingleInstance::~SingleInstance()
{
    receiver.reset(); // removes the pipe before the lock is given up

    if (lockHandle >= 0)
        ::close (lockHandle);
}

juce::MemoryBlock SingleInstance::getMessagePrefix() const
{
    // Never empty: the connection drops empty messages, and a start with nothing to hand over is usual.
    const juce::String text = key + "/";
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

juce::File SingleInstance::getRuntimeFolder()
{
    auto runtime = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});

    if (juce::File::isAbsolutePath (runtime) && isPrivateFolder (juce::File (runtime)))
        return juce::File (runtime);

    juce::File fallback ("/tmp/omro-" + juce::String ((juce::int64) getuid()));
    mkdir (fallback.getFullPathName().toRawUTF8(), 0700);

    return isPrivateFolder (fallback) ? fallback : juce::File();
}

bool SingleInstance::handOverToRunningInstance (const juce::StringArray& texts)
{
    jassert (lockHandle < 0 && receiver == nullptr); // claim once only

    folder = getRuntimeFolder();

    if (folder == juce::File())
        return false;

    if (! tryLock())
    {
        send (texts);
        return true;
    }

    receiver = std::make_unique<Receiver> (*this);

    // A pipe left behind by an instance that crashed is taken over: the lock proves nobody listens on it.
    if (! receiver->createPipe (folder.getChildFile (key + ".pipe").getFullPathName(), -1, false))
        receiver.reset();

    return false;
}

bool SingleInstance::tryLock()
{
    auto path = folder.getChildFile (key + ".lock").getFullPathName();
    lockHandle = ::open (path.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);

    if (lockHandle < 0)
        return true; // cannot tell; run rather than refuse to start

    if (flock (lockHandle, LOCK_EX | LOCK_NB) == 0)
        return true;

    const auto error = errno;
    ::close (lockHandle);
    lockHandle = -1;
    return error != EWOULDBLOCK;
}

bool SingleInstance::send (const juce::StringArray& texts)
{
    auto message = getMessagePrefix();

    for (auto& text : texts)
    {
        const auto utf8 = text.toUTF8();
        message.append (utf8.getAddress(), utf8.sizeInBytes()); // with its terminating zero
    }

    if (message.getSize() > maxMessageBytes)
        return false;

    Sender sender;

    if (! sender.connectToPipe (folder.getChildFile (key + ".pipe").getFullPathName(), sendTimeoutMs))
        return false;

    return sender.sendMessage (message);
}

} // namespace omro
