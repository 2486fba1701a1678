#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace omro
{

// Bytes as two upper-case hex digits each, one blank between them: "9F 00 00".
juce::String toHexBytes (const juce::uint8* data, int size);
juce::String toHexBytes (const juce::MidiMessage& message);

} // namespace omro
