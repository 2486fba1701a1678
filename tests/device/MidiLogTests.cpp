/*
 * Tests the hex writer for MIDI bytes and the ports wrapper that logs traffic while passing it on.
 * Messages go out through the wrapper to a virtual device, and what comes back reaches the
 * caller's callback. One test logs to memory and checks the exact order of lines in both
 * directions; the others log to a file, one under two sending threads and one with a path that
 * cannot be opened.
 */
#include "device/LoggingMidiPorts.h"
#include "device/MidiHex.h"
#include "support/SurfaceTestSupport.h"
#include <thread>

using namespace omro;

namespace
{
    // Answers every message it receives with the same message on its input port.
    class EchoDevice final : public VirtualDevice
    {
    public:
        juce::StringArray getOutputPortNames() const override { return { "Echo" }; }
        juce::StringArray getInputPortNames() const override  { return { "Echo" }; }
        void messageReceived (const juce::String&, const juce::MidiMessage& m) override { sendToComputer ("Echo", m); }
    };

    struct Collector final : public juce::MidiInputCallback
    {
        void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& m) override
        {
            // Delivery may happen on a thread other than the test's. The test reads the array
            // without this lock, but only after waiting for delivery and stopping the input.
            const juce::ScopedLock sl (lock);
            received.add (toHexBytes (m));
        }

        juce::CriticalSection lock;
        juce::StringArray received;
    };

    juce::StringArray logLines (const juce::String& text)
    {
        // Without the trim, the line break that ends the log would yield an extra empty string and
        // upset the line counts.
        return juce::StringArray::fromLines (text.trimEnd());
    }

    juce::MidiMessage sysex (std::initializer_list<juce::uint8> body)
    {
        // The body excludes the framing: createSysExMessage adds F0 and F7, so { 0x1d, 0x03 }
        // becomes F0 1D 03 F7.
        std::vector<juce::uint8> bytes (body);
        return juce::MidiMessage::createSysExMessage (bytes.data(), (int) bytes.size());
    }
}

TEST (MidiHex, WritesTwoUpperCaseDigitsPerByteSeparatedByOneBlank)
{
    struct Case { juce::MidiMessage message; const char* expected; };
    const Case cases[] {
        { juce::MidiMessage (0x9f, 0x00, 0x00), "9F 00 00" },
        { juce::MidiMessage (0x9e, 0x7f, 0x7f), "9E 7F 7F" },
        { juce::MidiMessage (0xc3, 0x0a), "C3 0A" },
        { sysex ({ 0x1d, 0x03, 0x00, 0x5e, 0x00, 0x01, 0x7f }), "F0 1D 03 00 5E 00 01 7F F7" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (toHexBytes (c.message), c.expected);

    const juce::uint8 single[] { 0xab };
    EXPECT_EQ (toHexBytes (single, 1), "AB");
    EXPECT_EQ (toHexBytes (single, 0), "");
}

TEST (LoggingMidiPorts, LogsEverySentAndReceivedMessageInOrder)
{
    VirtualMidiPorts virtualPorts;
    EchoDevice echo;
    virtualPorts.attach (echo);

    juce::MemoryOutputStream log;
    LoggingMidiPorts logging (virtualPorts, log);
    EXPECT_EQ (logging.getOutputNames(), juce::StringArray ("Echo"));

    Collector collector;
    auto input = openInputByName (logging, "Echo", collector);
    auto output = openOutputByName (logging, "Echo");
    ASSERT_NE (input, nullptr);
    ASSERT_NE (output, nullptr);
    input->start();

    // Waiting for the echo before sending more fixes the place of its IN line ahead of the next
    // OUT lines.
    output->sendMessageNow (juce::MidiMessage (0x9f, 0x01, 0x02));
    virtualPorts.waitUntilDelivered();

    juce::MidiBuffer block;
    // Both events share position 0, where a MidiBuffer keeps the order of insertion. Both OUT
    // lines are expected before either echo.
    block.addEvent (sysex ({ 0x1d, 0x03 }), 0);
    block.addEvent (juce::MidiMessage (0x9e, 0x7f, 0x7f), 0);
    output->sendBlockOfMessagesNow (block);
    virtualPorts.waitUntilDelivered();
    input->stop();

    EXPECT_EQ (logLines (log.toString()),
               juce::StringArray ({ "OUT 9F 01 02", "IN 9F 01 02", "OUT F0 1D 03 F7", "OUT 9E 7F 7F", "IN F0 1D 03 F7", "IN 9E 7F 7F" }));
    EXPECT_EQ (collector.received, juce::StringArray ({ "9F 01 02", "F0 1D 03 F7", "9E 7F 7F" }))
        << "the caller's callback still gets every message";
}

TEST (LoggingMidiPorts, ALogFileIsReplacedAndHoldsOneLinePerMessageFromManyThreads)
{
    test::ScratchFolder folder;
    const auto file = folder.getChildFile ("midi.log");
    // Leftover text would show: one surviving line makes the count 1001 instead of 1000.
    ASSERT_TRUE (file.replaceWithText ("old content\n"));

    test::SurfaceOnVirtualPorts target ("Sink");
    constexpr int perThread = 500;

    {
        // The inner scope destroys the output and then the logging ports before the file is read
        // back.
        LoggingMidiPorts logging (target.ports, file);
        ASSERT_TRUE (logging.getLogResult().wasOk());

        auto output = openOutputByName (logging, "Sink");
        ASSERT_NE (output, nullptr);

        auto sendMany = [&output] (int note)
        {
            for (int i = 0; i < perThread; ++i)
                output->sendMessageNow (juce::MidiMessage (0x90, note, i & 0x7f));
        };

        std::thread first (sendMany, 1), second (sendMany, 2);
        first.join();
        second.join();
    }

    const auto lines = logLines (file.loadFileAsString());
    ASSERT_EQ (lines.size(), 2 * perThread);

    int firstCount = 0;
    for (const auto& line : lines)
    {
        // The pattern has a fixed length, so a line mixed from two threads' messages fails here.
        ASSERT_TRUE (line.matchesWildcard ("OUT 90 0? ??", false)) << line;
        firstCount += line.startsWith ("OUT 90 01") ? 1 : 0;
    }
    // With 1000 lines in total, 500 for note 1 leaves 500 for note 2, so neither thread lost a
    // message.
    EXPECT_EQ (firstCount, perThread);
}

TEST (LoggingMidiPorts, ALogFileThatCannotBeOpenedIsReported)
{
    test::ScratchFolder folder;
    VirtualMidiPorts ports;
    LoggingMidiPorts logging (ports, folder.getFolder());   // a folder, not a file
    // Construction still completes when the log cannot be opened; the failure is read from the
    // result.
    EXPECT_TRUE (logging.getLogResult().failed());
}
