/*
 * Feeds message streams into a simulated surface and checks what its decoder makes of them. The
 * streams come from buildTransfer, are damaged or left whole, and go through feed, which hands
 * back the decoded transfer with its list of problems. A whole X stream has 262 messages: opening
 * messages, the mode message at index 32, the bytes of the controls, and 9E 7F 7F to close.
 * Indices in the code count from 0, message numbers in the problems from 1.
 */
#include "device/MappingTransfer.h"
#include "device/MidiHex.h"
#include "support/SurfaceTestSupport.h"
#include <functional>

using namespace omro;

namespace
{
    using Stream = std::vector<juce::MidiMessage>;

    // A good transfer of the factory MCP map for the X model.
    Stream goodStream()
    {
        Stream stream;
        for (const auto& item : buildTransfer (MappingTree (mcpMode), mcpMode, 94))
            stream.push_back (item.message);
        return stream;
    }

    // Takes ints so that the cases can list bytes without casts; the values must lie in 0 to 255,
    // since the cast to 8 bits would drop the rest.
    juce::MidiMessage bytes (std::initializer_list<int> b)
    {
        std::vector<juce::uint8> raw;
        for (auto x : b)
            raw.push_back ((juce::uint8) x);
        return juce::MidiMessage (raw.data(), (int) raw.size());
    }

    // Copy-assigned: JUCE 7.0.5's move assignment of a MidiMessage loses the storage of a long message
    // (the System Exclusive mode message) that it overwrites.
    void put (juce::MidiMessage& target, const juce::MidiMessage& message)
    {
        target = message;
    }

    // Messages go in back to back, so a surface that still asks for a pause reports one missing.
    // The transfer is returned by value, and a later feed does not change it.
    SimulatedSurface::Transfer feed (SimulatedSurface& surface, const Stream& stream)
    {
        for (const auto& m : stream)
            surface.messageReceived (surface.getPortName(), m);
        return surface.getLastTransfer();
    }
}

TEST (SimulatedSurface, ReportsEveryBreakOfTheWireFormatAndOrder)
{
    struct Case
    {
        const char* what;
        std::function<void (Stream&)> corrupt;
        // Part of the joined problem text is enough, because one fault can raise several problems.
        const char* expectedProblem;
    };

    // Index 33 belongs to control 1 and index 221 + 9 to control 104. Erasing one message leaves
    // 261, so the closing one arrives after 260. Inserting one makes 263: message 262 is not the
    // closing one that was due, and the real one then comes as an extra. That stream is listed
    // twice, once for each problem. Both edits lie behind index 32, so the long mode message is
    // not moved by assignment.
    const Case cases[] {
        { "opening messages swapped", [] (Stream& s) { std::swap (s[3], s[4]); }, "message 4: opening message out of order: expected 9F 03 00, got 9F 04 00" },
        { "a message missing", [] (Stream& s) { s.erase (s.begin() + 100); }, "closing message came early, after 260 of 261 messages" },
        { "a message too many", [] (Stream& s) { s.insert (s.begin() + 100, s[100]); }, "expected the closing message 9E 7F 7F" },
        { "a message too many", [] (Stream& s) { s.insert (s.begin() + 100, s[100]); }, "extra message after the closing message: 9E 7F 7F" },
        { "wrong status", [] (Stream& s) { put (s[50], bytes ({ 0x8f, 0x00, 0x00 })); }, "message 51: expected a Note On on channel 16 (9F, two data bytes), got 8F 00 00" },
        { "channel byte out of range", [] (Stream& s) { put (s[33], bytes ({ 0x9f, 0x10, 0x00 })); }, "control 1: channel byte 10 out of range" },
        { "fader type code out of range", [] (Stream& s) { put (s[221 + 9], bytes ({ 0x9f, 0x00, 0x02 })); }, "control 104: type code 02 out of range 00-01" },
        { "button value without its 08 bit", [] (Stream& s) { put (s[127], bytes ({ 0x9f, 0x05, 0x00 })); }, "control 1: button value 9F 05 00 malformed" },
        { "knob value with an 08 bit", [] (Stream& s) { put (s[239], bytes ({ 0x9f, 0x09, 0x00 })); }, "control 95: value 9F 09 00 malformed" },
        { "mode message malformed", [] (Stream& s) { put (s[32], bytes ({ 0xf0, 0x1d, 0x04, 0x00, 0x5e, 0x00, 0x01, 0x7f, 0xf7 })); }, "mode message malformed" },
        { "mode message missing", [] (Stream& s) { put (s[32], bytes ({ 0x9f, 0x20, 0x00 })); }, "mode message malformed" },
        { "mode byte out of range", [] (Stream& s) { put (s[32], bytes ({ 0xf0, 0x1d, 0x03, 0x00, 0x5e, 0x00, 0x05, 0x7f, 0xf7 })); }, "mode byte 05, expected 01 to 04" },
        { "another product", [] (Stream& s) { put (s[32], modeMessage (mcpMode, 130)); }, "mode message names product 130, this surface is 94" },
        { "closing message missing", [] (Stream& s) { s.pop_back(); }, "transfer incomplete: 261 of 262 messages, closing message missing" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SimulatedSurface surface;
        // With the default pause, the unpaced feed would fail every case by itself, and isGood
        // would say nothing about the damage.
        surface.setPauseNeeded (0);

        auto stream = goodStream();
        c.corrupt (stream);
        const auto t = feed (surface, stream);

        EXPECT_FALSE (t.isGood());
        EXPECT_TRUE (t.problems.joinIntoString ("\n").contains (c.expectedProblem)) << t.problems.joinIntoString ("\n");
    }
}

TEST (SimulatedSurface, DecodesAGoodStreamWithoutProblems)
{
    SimulatedSurface surface ("Zentrola Pro XS");
    surface.setPauseNeeded (0);
    EXPECT_EQ (surface.getProductCode(), 130);

    MappingTree map (userDefinedMode);
    // Control 7 is a button and control 100 is not, so both forms of value are decoded: button
    // values carry the 08 bit, the others must not.
    map.findControl (7).setProperty (ids::value, 126, nullptr);
    map.findControl (100).setProperty (ids::value, 126, nullptr);

    Stream stream;
    for (const auto& item : buildTransfer (map, userDefinedMode, 130))
        stream.push_back (item.message);

    const auto t = feed (surface, stream);
    EXPECT_TRUE (t.isGood()) << t.problems.joinIntoString ("\n");

    // The X's transfer is a problem for the XS.
    Stream forX;
    for (const auto& item : buildTransfer (map, userDefinedMode, 94))
        forX.push_back (item.message);

    // The same surface takes a second transfer here; t still holds the first, which the checks
    // after this one read.
    const auto wrong = feed (surface, forX);
    EXPECT_FALSE (wrong.isGood());
    EXPECT_TRUE (wrong.problems.joinIntoString ("\n").contains ("mode message names product 94, this surface is 130")) << wrong.problems.joinIntoString ("\n");
    EXPECT_EQ (t.productCode, 130);
    EXPECT_EQ (t.mode, userDefinedMode);
    EXPECT_EQ (t.control (7).value, 126);
    EXPECT_EQ (t.control (100).value, 126);
    // Controls 104 and 114 were not changed above, so these are the map's own settings carried
    // through the transfer.
    EXPECT_EQ (t.control (104).typeCode, 1);
    EXPECT_EQ (t.control (114).value, 103);
    EXPECT_TRUE (surface.getStrayMessages().isEmpty());
}

TEST (SimulatedSurface, NeedsTwoMillisecondsAfterEveryPacedMessage)
{
    SimulatedSurface surface;
    // The pause is left at its default here, unlike in the tests above, and feed does not wait
    // between messages.
    const auto t = feed (surface, goodStream());

    EXPECT_FALSE (t.isGood());
    // Message 1 has nothing before it, so message 2 is the first that can come too early.
    EXPECT_TRUE (t.problems[0].startsWith ("message 2: came ")) << t.problems[0];
    EXPECT_TRUE (t.problems[0].endsWith ("the surface needs 2 ms"));
    // The mode message is number 33 (index 32), so number 34 may follow it at once.
    EXPECT_FALSE (t.problems.joinIntoString ("\n").contains ("message 34: came")) << "the mode message needs no pause after it";
}

TEST (SimulatedSurface, MessagesOutsideATransferAreStray)
{
    SimulatedSurface surface;
    // A Note On on channel 1 cannot open a transfer, whose opening messages have status 9F.
    surface.messageReceived (surface.getPortName(), bytes ({ 0x90, 0x3c, 0x7f }));

    EXPECT_EQ (surface.getNumTransfers(), 0);
    EXPECT_EQ (surface.getStrayMessages(), juce::StringArray ("90 3C 7F"));
    // Before a transfer has arrived, the last one is still readable and carries its absence as a
    // problem.
    EXPECT_EQ (surface.getLastTransfer().problems, juce::StringArray ("no transfer received"));
}
