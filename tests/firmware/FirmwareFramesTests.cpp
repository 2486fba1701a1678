/*
 * Checks the bytes of the bootloader frames, their form on the MIDI wire, and which ports the
 * upgrade requests and the reset reach. A frame is a 14-byte header, a command, its contents and a
 * checksum; it travels as one three-byte MIDI message per frame byte. Upgrade requests are SysEx
 * messages and are sent as they stand. The port tests attach recording devices to virtual ports
 * and compare what arrived with what the builders return.
 */
#include "firmware/FirmwareFrames.h"
#include "firmware/UpgradePorts.h"
#include "RecordingDevice.h"
#include <gtest/gtest.h>

using namespace vexlar;
using Bytes = std::vector<juce::uint8>;

namespace
{
// These 14 bytes add up to 955, which is 187 modulo 256. The checksums below start from that: the
// connect frame adds 0x7F (127), giving 314, and 314 - 256 = 58 = 0x3A.
Bytes header() { return { 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x1D, 0x03, 0x00, 0x49 }; }

// The tail is a command, a parameter and the checksum, so a short frame has 14 + 3 = 17 bytes.
Bytes withTail (Bytes tail)
{
    auto b = header();
    b.insert (b.end(), tail.begin(), tail.end());
    return b;
}
}

TEST (FirmwareFrames, shortFramesMatchTheWorkedFrames)
{
    EXPECT_EQ (makeConnectFrame(), withTail ({ 0x7F, 0x00, 0x3A }));
    EXPECT_EQ (makeEraseFrame (0x70), withTail ({ 0x00, 0x70, 0x2B }));
    EXPECT_EQ (makeEraseFrame (0x71), withTail ({ 0x00, 0x71, 0x2C }));
    EXPECT_EQ (makeResetFrame(), withTail ({ 0x02, 0x00, 0xBD }));
}

TEST (FirmwareFrames, blockFrameCarriesNumberDataAndChecksumOfAllBytesBefore)
{
    juce::uint8 data[blockDataSize];
    // Seven is odd, so the pattern runs through all 256 byte values before it repeats, and data
    // shifted by a byte would not compare equal.
    for (int i = 0; i < blockDataSize; ++i)
        data[i] = (juce::uint8) (i * 7 + 3);

    const auto frame = makeBlockFrame (5, data);

    // 14 header bytes, 3 for command, number and a zero, 512 of data and 1 checksum make 530.
    ASSERT_EQ (frame.size(), (size_t) blockFrameSize);
    EXPECT_TRUE (std::equal (frame.begin(), frame.begin() + 14, header().begin()));
    EXPECT_EQ (frame[14], 0x01);
    EXPECT_EQ (frame[15], 5);
    EXPECT_EQ (frame[16], 0x00);
    EXPECT_TRUE (std::equal (data, data + blockDataSize, frame.begin() + 17));

    // Summed by hand, so that frameChecksum is compared with an independent result. At most 529 *
    // 255 = 134895 is reached, far from overflowing.
    unsigned sum = 0;
    for (size_t i = 0; i < 529; ++i)
        sum += frame[i];
    EXPECT_EQ (frame[529], (juce::uint8) (sum % 256));
    EXPECT_EQ (frameChecksum (frame.data(), 529), frame[529]);
}

TEST (FirmwareFrames, wireEncodingSplitsEachByteIntoNibblesOnChannel16)
{
    for (int b = 0; b < 256; ++b)
    {
        const auto m = encodeWireByte ((juce::uint8) b);
        // MIDI data bytes must stay below 0x80, so a frame byte cannot travel whole. 0x7F, for
        // example, becomes 9F 07 0F.
        EXPECT_EQ (omro::test::bytesOf (m), (Bytes { 0x9F, (juce::uint8) (b >> 4), (juce::uint8) (b & 0x0F) }));

        juce::uint8 decoded = 0;
        ASSERT_TRUE (decodeWireByte (m, decoded));
        EXPECT_EQ (decoded, b);
    }

    juce::uint8 ignored = 0;
    // Status 0x9E is channel 15, and 0x10 is too large for half a byte; neither may be taken for a
    // frame byte.
    EXPECT_FALSE (decodeWireByte (juce::MidiMessage (0x9E, 1, 2), ignored));
    EXPECT_FALSE (decodeWireByte (juce::MidiMessage (0x9F, 0x10, 2), ignored));
}

TEST (FirmwareFrames, upgradeRequests)
{
    EXPECT_EQ (omro::test::bytesOf (buildUpgradeRequest (94, 9)), (Bytes { 0xF0, 0x1D, 0x03, 0x00, 0x5E, 0x00, 0x7F, 0x7F, 0xF7 }));
    EXPECT_EQ (omro::test::bytesOf (buildUpgradeRequest (101, 8)), (Bytes { 0xF0, 0x1D, 0x03, 0x00, 0x65, 0x55, 0x7F, 0xF7 }));
    // 130 does not fit into seven bits, so it is split into 1 and 2: 1 * 128 + 2. Smaller codes
    // have 0 in the first place.
    EXPECT_EQ (omro::test::bytesOf (buildUpgradeRequest (130, 9)), (Bytes { 0xF0, 0x1D, 0x03, 0x01, 0x02, 0x00, 0x7F, 0x7F, 0xF7 }));
    // The S models share one request code.
    EXPECT_EQ (omro::test::bytesOf (buildUpgradeRequest (126, 9)), (Bytes { 0xF0, 0x1D, 0x03, 0x00, 0x6E, 0x00, 0x7F, 0x7F, 0xF7 }));
}

TEST (UpgradePorts, enterUpgradeModeSendsTheRequestsTwice)
{
    // The lengths are those of the request forms in sending order, F0 and F7 included. Products
    // 101 and 104 get the long and the short form in turn, in two rounds.
    struct Case { ProductCode code; const char* port; std::vector<int> lengths; };
    const Case cases[] =
    {
        { 94,  "Zentrola Pro X", { 9, 9 } },
        { 101, "Tas Trel 3",     { 9, 8, 9, 8 } },
        { 104, "Tas Trel 6",     { 9, 8, 9, 8 } },
        { 125, "Tas Trel 8",     { 9, 9 } },
    };

    for (auto& c : cases)
    {
        omro::VirtualMidiPorts host;
        omro::test::RecordingDevice device ({ c.port }, { c.port });
        host.attach (device);

        auto output = omro::openOutputByName (host, c.port);
        ASSERT_NE (output, nullptr);
        sendUpgradeRequests (*output, c.code);

        const auto received = device.getReceived();
        ASSERT_EQ (received.size(), c.lengths.size()) << c.code;

        for (size_t i = 0; i < received.size(); ++i)
            EXPECT_EQ (omro::test::bytesOf (received[i].second), omro::test::bytesOf (buildUpgradeRequest (c.code, c.lengths[i]))) << c.code;
    }
}

TEST (UpgradePorts, resetGoesToEveryUpgradePortOnly)
{
    omro::VirtualMidiPorts host;
    // sendResetToUpgradePorts takes no host, so the virtual ports have to be installed for the
    // scope before it is called.
    omro::ScopedMidiPorts scoped (host);
    omro::test::RecordingDevice upgrading ({ "2- Vexlar firmware upgrade" }, {});
    // The all-lower-case name gets no reset either, although isUpgradePortName ignores case.
    omro::test::RecordingDevice other ({ "Zentrola Pro X", "vexlar firmware upgrade" }, {});
    host.attach (upgrading);
    host.attach (other);

    sendResetToUpgradePorts();

    EXPECT_TRUE (other.getReceived().empty());

    const auto received = upgrading.getReceived();
    const auto frame = makeResetFrame();
    ASSERT_EQ (received.size(), frame.size());

    for (size_t i = 0; i < frame.size(); ++i)
        EXPECT_EQ (omro::test::bytesOf (received[i].second), omro::test::bytesOf (encodeWireByte (frame[i])));
}

TEST (UpgradePorts, listsPortNamesOnceWithoutBlankNames)
{
    omro::VirtualMidiPorts host;
    omro::ScopedMidiPorts scoped (host);
    omro::test::RecordingDevice a ({ "B", " ", "A", "B", "b", "" }, { "In" });
    host.attach (a);

    // Names are compared with their case, so "b" stays beside "B", and the order is that of first
    // appearance.
    EXPECT_EQ (listMidiPorts (true), juce::StringArray ({ "B", "A", "b" }));
    EXPECT_EQ (listMidiPorts (false), juce::StringArray ({ "In" }));
}

TEST (UpgradePorts, recognisesTheUpgradePortNameAsWholeWords)
{
    EXPECT_TRUE (isUpgradePortName ("Vexlar firmware upgrade"));
    // Text before and after the name is accepted as long as the name starts and ends at a word
    // boundary, which "XVexlar" does not.
    EXPECT_TRUE (isUpgradePortName ("2- VEXLAR FIRMWARE UPGRADE MIDI 1"));
    EXPECT_FALSE (isUpgradePortName ("XVexlar firmware upgrade"));
    EXPECT_FALSE (isUpgradePortName ("Zentrola Pro X"));
}
