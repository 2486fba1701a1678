#pragma once

#include "firmware/ProductCatalogue.h"
#include <juce_audio_basics/juce_audio_basics.h>
#include <vector>

namespace vexlar
{

// The frames of the upgrade-mode protocol, their checksums and their MIDI wire encoding.
using Frame = std::vector<juce::uint8>;

enum class FrameCommand : juce::uint8
{
    erase   = 0x00,
    block   = 0x01,
    reset   = 0x02,
    connect = 0x7F
};

constexpr int frameHeaderSize = 14;         // 0x55 x10, 1D 03 00 49
constexpr int shortFrameSize = 17;          // header, command, parameter, checksum
constexpr int blockDataSize = 512;
constexpr int blockFrameSize = 530;         // header, command, block number, 0x00, 512 bytes, checksum
constexpr int minimumImageSize = 512;
constexpr int maximumImageSize = 63487;     // 124 blocks

// Sum of the bytes modulo 256.
juce::uint8 frameChecksum (const juce::uint8* bytes, size_t count);

Frame makeConnectFrame();
Frame makeEraseFrame (juce::uint8 parameter);
Frame makeResetFrame();

// The block frame carries exactly blockDataSize bytes; the caller supplies the fill of a short last block.
Frame makeBlockFrame (juce::uint8 blockNumber, const juce::uint8* data);

// Whether the first bytes are the frame header (the command byte and after are not looked at).
bool hasFrameHeader (const juce::uint8* bytes, size_t count);

// One protocol byte as a Note On on channel 16: note = high nibble, velocity = low nibble.
juce::MidiMessage encodeWireByte (juce::uint8 byte);

// The byte a wire message carries; false for anything that is not a wire-encoded byte.
bool decodeWireByte (const juce::MidiMessage& message, juce::uint8& byte);

// The System Exclusive request that puts a running device into upgrade mode (length 9 or 8).
juce::MidiMessage buildUpgradeRequest (ProductCode code, int length);

} // namespace vexlar
