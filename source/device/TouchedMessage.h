#pragma once

#include "model/SharedMessages.h"
#include <juce_audio_basics/juce_audio_basics.h>
#include <optional>

namespace omro
{

// The control message a touch on the surface sends, as a map compares it: a note on, a controller that is
// not at 0 (a button's release), a program change, a fader's pitch bend; nothing for anything else.
std::optional<ControlMessage> touchedMessage (const juce::MidiMessage& message);

} // namespace omro
