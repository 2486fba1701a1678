#pragma once

#include "device/MidiPorts.h"

namespace omro
{

// Wraps other ports and writes one line per MIDI message that passes through them: "OUT 9F 00 00" for a
// message sent on an output, "IN 9F 00 01" for a message received on an input. Thread-safe: inputs
// call back from driver threads. Must outlive every port it opened.
class LoggingMidiPorts final : public MidiPorts
{
public:
    // Logs to a stream (not owned), which must outlive this object.
    LoggingMidiPorts (MidiPorts& inner, juce::OutputStream& log);

    enum class FileMode
    {
        replace,    // the file's old content goes; lines are buffered, the file is complete once this object is destroyed
        append      // lines go after the old content, each written out at once, so the file can be read meanwhile
    };

    // Logs to a file; check getLogResult() before use.
    LoggingMidiPorts (MidiPorts& inner, const juce::File& logFile, FileMode mode = FileMode::replace);

    ~LoggingMidiPorts() override;

    // Whether the log file could be opened (always ok for a stream).
    juce::Result getLogResult() const { return logResult; }

    juce::StringArray getOutputNames() override;
    juce::StringArray getInputNames() override;
    juce::String describeMissingSystem() override;
    std::unique_ptr<MidiOutputPort> openOutput (int index) override;
    std::unique_ptr<MidiInputPort> openInput (int index, juce::MidiInputCallback& callback) override;

    // Writes one line for a message; "OUT" or "IN" as direction.
    void logMessage (const char* direction, const juce::MidiMessage& message);

private:
    class Output;
    class Input;

    MidiPorts& inner;
    std::unique_ptr<juce::FileOutputStream> ownedLog;
    juce::OutputStream* log = nullptr;
    juce::Result logResult { juce::Result::ok() };
    juce::CriticalSection logLock;

    JUCE_DECLARE_NON_COPYABLE (LoggingMidiPorts)
};

} // namespace omro
