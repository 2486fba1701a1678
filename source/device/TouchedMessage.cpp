/*
 * Reduces an incoming message to type, channel and number, dropping its value; the first matching
 * test decides.
 */
#include "device/TouchedMessage.h"
#include "model/ControlCatalogue.h"

namespace omro
{

std::optional<ControlMessage> touchedMessage (const juce::MidiMessage& m)
{
    // With false, a note on of velocity 0 counts as a release and gives nothing.
    if (m.isNoteOn (false))
        return ControlMessage { MessageType::note, m.getChannel(), m.getNoteNumber() };

    if (m.isController() && m.getControllerValue() != 0)
        return ControlMessage { MessageType::cc, m.getChannel(), m.getControllerNumber() };

    if (m.isProgramChange())
        return ControlMessage { MessageType::program, m.getChannel(), m.getProgramChangeNumber() };

    // Pitch bend carries no number, so 0 fills the field.
    if (m.isPitchWheel())
        return ControlMessage { MessageType::pitch, m.getChannel(), 0 };

    return std::nullopt;
}

} // namespace omro
