#pragma once

#include "model/ControlCatalogue.h"
#include <juce_data_structures/juce_data_structures.h>
#include <optional>

namespace omro
{

// One control of the current mapping as the editor shows and changes it: the caption its button shows,
// the text its tooltip gives, and the edits of the Msg Type, Channel and Message boxes. Bound to a
// "control" node of the current map; each edit writes the current mode's working table and the node as one
// undoable step of that mode. An unbound binding shows "(nil)" and ignores edits. No window code: the
// editor's button, omro-cli and the browser's core all show and edit a control through it.
class ControlBinding
{
public:
    void setKind (ControlKind newKind) { kind = newKind; }
    ControlKind getKind() const { return kind; }
    int getControlNumber() const { return controlNumber; }
    int getDataValue() const { return dataValue.getValue(); }
    bool isBound() const { return recordIndex (controlNumber) >= 0; }

    void attachToControl (juce::ValueTree control);

    void setChannel (int channel);
    void setType (int typeNibble);
    void setValue (int value);

    // What the editor's boxes would refuse of a change of control id in the mode: the first rule the change
    // breaks, in the boxes' order (a locked control, then the type, the channel, the value); none when they
    // would offer every part of it. A part left out is not checked. omro-cli's set and the browser's core
    // word the refusal each in its own way.
    enum class Refusal { none, locked, typeNotOffered, channelOutOfRange, valueNotOffered };
    static Refusal checkChange (int mode, int id, std::optional<int> typeNibble, std::optional<int> channel,
                                std::optional<int> value);

    // What the control sends in the current mode, as its caption: "C#2", "CC16", "PB.1", a Logic or HUI
    // function's name; "(nil)" for a value that names nothing.
    juce::String getCaption() const;

    // The control's name on the surface and what it sends: "REC 1: Note C(-1), channel 1"; in HUI the
    // function, "REC 1: REC.1" (given as caption).
    juce::String getHoverText (const juce::String& caption) const;

private:
    ControlKind kind = ControlKind::button;
    int controlNumber = -1;
    juce::Value dataValue { juce::var (0) };
    juce::Value chanValue;
    juce::Value typeValue;
};

} // namespace omro
