#include "device/LoggingMidiPorts.h"
#include "device/MidiHex.h"

namespace omro
{

class LoggingMidiPorts::Output final : public MidiOutputPort
{
public:
    Output (LoggingMidiPorts& o, std::unique_ptr<MidiOutputPort> p) : owner (o), port (std::move (p)) {}

    juce::String getName() const override { return port->getName(); }

    // Logged before sending, so that a device's answer never appears above what it answers.
    void sendMessageNow (const juce::MidiMessage& m) override
    {
        owner.logMessage ("OUT", m);
        port->sendMessageNow (m);
    }

    void sendBlockOfMessagesNow (const juce::MidiBuffer& buffer) override
    {
        for (const auto metadata : buffer)
            owner.logMessage ("OUT", metadata.getMessage());
        port->sendBlockOfMessagesNow (buffer);
    }

private:
    LoggingMidiPorts& owner;
    std::unique_ptr<MidiOutputPort> port;
};

class LoggingMidiPorts::Input final : public MidiInputPort
{
public:
    // Sits between the inner port and the caller's callback.
    class Forwarder final : public juce::MidiInputCallback
    {
    public:
        Forwarder (LoggingMidiPorts& o, juce::MidiInputCallback& c) : owner (o), callback (c) {}

        void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& m) override
        {
            owner.logMessage ("IN", m);
            callback.handleIncomingMidiMessage (source, m);
        }

        void handlePartialSysexMessage (juce::MidiInput* source, const juce::uint8* data, int numBytes, double time) override
        {
            callback.handlePartialSysexMessage (source, data, numBytes, time);
        }

    private:
        LoggingMidiPorts& owner;
        juce::MidiInputCallback& callback;
    };

    Input (std::unique_ptr<Forwarder> f, std::unique_ptr<MidiInputPort> p) : forwarder (std::move (f)), port (std::move (p)) {}

    // The inner port goes first (declared last), so no callback reaches a deleted forwarder.
    ~Input() override { port->stop(); }

    juce::String getName() const override { return port->getName(); }
    void start() override { port->start(); }
    void stop() override { port->stop(); }

private:
    std::unique_ptr<Forwarder> forwarder;
    std::unique_ptr<MidiInputPort> port;
};

//==============================================================================
LoggingMidiPorts::LoggingMidiPorts (MidiPorts& innerPorts, juce::OutputStream& logStream)
    : inner (innerPorts), log (&logStream)
{
}

LoggingMidiPorts::LoggingMidiPorts (MidiPorts& innerPorts, const juce::File& logFile, FileMode mode)
    : inner (innerPorts)
{
    // Without a buffer every line goes to the file in one write of its own (no sync to disk).
    ownedLog = std::make_unique<juce::FileOutputStream> (logFile, mode == FileMode::append ? 0 : 16384);

    if (ownedLog->failedToOpen())
    {
        logResult = juce::Result::fail (logFile.getFullPathName() + ": could not open log file");
        ownedLog.reset();
        return;
    }

    if (mode == FileMode::replace)
    {
        ownedLog->setPosition (0);
        ownedLog->truncate();
    }

    log = ownedLog.get();
}

LoggingMidiPorts::~LoggingMidiPorts()
{
    const juce::ScopedLock sl (logLock);
    if (log != nullptr)
        log->flush();
}

juce::StringArray LoggingMidiPorts::getOutputNames() { return inner.getOutputNames(); }
juce::StringArray LoggingMidiPorts::getInputNames()  { return inner.getInputNames(); }
juce::String LoggingMidiPorts::describeMissingSystem()  { return inner.describeMissingSystem(); }

std::unique_ptr<MidiOutputPort> LoggingMidiPorts::openOutput (int index)
{
    if (auto port = inner.openOutput (index))
        return std::make_unique<Output> (*this, std::move (port));
    return nullptr;
}

std::unique_ptr<MidiInputPort> LoggingMidiPorts::openInput (int index, juce::MidiInputCallback& callback)
{
    auto forwarder = std::make_unique<Input::Forwarder> (*this, callback);

    if (auto port = inner.openInput (index, *forwarder))
        return std::make_unique<Input> (std::move (forwarder), std::move (port));
    return nullptr;
}

// Not flushed line by line: a file stream's flush syncs to disk, far too slow for a firmware upload's
// thousands of messages. The stream's buffer goes out when full and when this object is destroyed.
void LoggingMidiPorts::logMessage (const char* direction, const juce::MidiMessage& message)
{
    const auto line = juce::String (direction) + " " + toHexBytes (message) + "\n";

    const juce::ScopedLock sl (logLock);
    if (log != nullptr)
    {
        log->writeText (line, false, false, nullptr);
    }
}

} // namespace omro
