// The one piece of juce_audio_devices' code the browser build uses: its MIDI classes come from the header
// alone, since the module's code is the system's ports, which the browser has none of.
#include <juce_audio_devices/juce_audio_devices.h>

namespace juce
{

void MidiInputCallback::handlePartialSysexMessage (MidiInput*, const uint8*, int, double) {}

} // namespace juce
