/*
 * Builds the hex text for raw bytes; the message form passes its raw data to the pointer form. A
 * size of zero or less gives an empty string.
 */
#include "device/MidiHex.h"

namespace omro
{

juce::String toHexBytes (const juce::uint8* data, int size)
{
    static constexpr char digits[] = "0123456789ABCDEF";

    juce::String text;
    // Two digits and a blank per byte.
    text.preallocateBytes ((size_t) juce::jmax (0, size) * 3);

    for (int i = 0; i < size; ++i)
    {
        if (i > 0)
            text << ' ';
        text << digits[data[i] >> 4] << digits[data[i] & 0x0f];
    }
    return text;
}

juce::String toHexBytes (const juce::MidiMessage& message)
{
    return toHexBytes (message.getRawData(), message.getRawDataSize());
}

} // namespace omro
