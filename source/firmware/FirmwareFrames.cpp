/*
 * Builds the byte frames of the upgrade protocol and converts single bytes to and from MIDI
 * messages. Each frame starts with the same header and ends with a checksum over everything before
 * it. Frames are plain byte vectors, so they still have to pass through the wire encoding one byte
 * at a time; the upgrade request is a complete MIDI message already.
 */
#include "firmware/FirmwareFrames.h"

namespace vexlar
{

namespace
{
    constexpr juce::uint8 frameHeader[frameHeaderSize] =
        { 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x1D, 0x03, 0x00, 0x49 };

    constexpr juce::uint8 wireStatus = 0x9F;    // Note On, channel 16

    Frame makeShortFrame (FrameCommand command, juce::uint8 parameter)
    {
        Frame frame (frameHeader, frameHeader + frameHeaderSize);
        frame.push_back ((juce::uint8) command);
        frame.push_back (parameter);
        // Must come last, as it sums the bytes pushed so far. For connect the header adds up to
        // 955 and the command adds 127: 1082 modulo 256 is 0x3A.
        frame.push_back (frameChecksum (frame.data(), frame.size()));
        return frame;
    }
}

juce::uint8 frameChecksum (const juce::uint8* bytes, size_t count)
{
    unsigned int sum = 0;

    for (size_t i = 0; i < count; ++i)
        sum += bytes[i];

    return (juce::uint8) (sum & 0xFF);
}

Frame makeConnectFrame()                        { return makeShortFrame (FrameCommand::connect, 0x00); }
Frame makeEraseFrame (juce::uint8 parameter)    { return makeShortFrame (FrameCommand::erase, parameter); }
Frame makeResetFrame()                          { return makeShortFrame (FrameCommand::reset, 0x00); }

Frame makeBlockFrame (juce::uint8 blockNumber, const juce::uint8* data)
{
    Frame frame;
    frame.reserve (blockFrameSize);
    frame.insert (frame.end(), frameHeader, frameHeader + frameHeaderSize);
    frame.push_back ((juce::uint8) FrameCommand::block);
    frame.push_back (blockNumber);
    frame.push_back (0x00);
    frame.insert (frame.end(), data, data + blockDataSize);
    frame.push_back (frameChecksum (frame.data(), frame.size()));
    jassert (frame.size() == (size_t) blockFrameSize);
    return frame;
}

bool hasFrameHeader (const juce::uint8* bytes, size_t count)
{
    // The count is tested first, so a shorter buffer is not read past its end.
    return count >= (size_t) frameHeaderSize && std::equal (frameHeader, frameHeader + frameHeaderSize, bytes);
}

juce::MidiMessage encodeWireByte (juce::uint8 byte)
{
    // 0x49 becomes 9F 04 09. MIDI data bytes must stay below 0x80, hence the split into nibbles.
    return juce::MidiMessage (wireStatus, byte >> 4, byte & 0x0F);
}

bool decodeWireByte (const juce::MidiMessage& message, juce::uint8& byte)
{
    if (message.getRawDataSize() != 3)
        return false;

    auto* raw = message.getRawData();

    // Raw bytes are compared because a low nibble of 0 gives velocity 0, which JUCE's isNoteOn
    // does not count as a Note On by default: 9F 05 00 is 0x50.
    if (raw[0] != wireStatus || raw[1] > 0x0F || raw[2] > 0x0F)
        return false;

    byte = (juce::uint8) ((raw[1] << 4) | raw[2]);
    return true;
}

juce::MidiMessage buildUpgradeRequest (ProductCode code, int length)
{
    jassert (length == 9 || length == 8);

    const auto r = upgradeRequestCode (code);
    // Splits the low 14 bits into two 7-bit data bytes: 0x123 would give 0x02 and 0x23.
    const auto hi = (juce::uint8) ((r >> 7) & 0x7F);
    const auto lo = (juce::uint8) (r & 0x7F);

    if (length == 8)
    {
        const juce::uint8 bytes[] = { 0xF0, 0x1D, 0x03, hi, lo, 0x55, 0x7F, 0xF7 };
        return juce::MidiMessage (bytes, (int) sizeof (bytes));
    }

    const juce::uint8 bytes[] = { 0xF0, 0x1D, 0x03, hi, lo, 0x00, 0x7F, 0x7F, 0xF7 };
    return juce::MidiMessage (bytes, (int) sizeof (bytes));
}

} // namespace vexlar
