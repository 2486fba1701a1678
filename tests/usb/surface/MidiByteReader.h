#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <functional>
#include <vector>

namespace omro::usb
{

// Cuts the byte stream of a raw MIDI device into whole messages: running status, System Exclusive up to
// its F7, real-time bytes between the bytes of another message.
class MidiByteReader
{
public:
    using Callback = std::function<void (const juce::MidiMessage&)>;

    void feed (const juce::uint8* data, size_t size, const Callback& onMessage);
    void reset();

private:
    std::vector<juce::uint8> pending;
    juce::uint8 runningStatus = 0;
    int expected = 0;
    bool inSysEx = false;
};

} // namespace omro::usb
