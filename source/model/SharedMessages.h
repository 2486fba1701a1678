#pragma once

#include "model/ControlModes.h"
#include <juce_data_structures/juce_data_structures.h>
#include <optional>
#include <vector>

namespace omro
{

// The message a control sends, as far as a host tells controls apart: two controls with equal messages
// look like one control to the host.
struct ControlMessage
{
    int type = 0;       // type nibble; 0 in HUI
    int channel = 0;    // 1-16; 0 in HUI
    int value = 0;      // data byte (0 for pitch bend, whose data is the fader's position); in HUI the function

    bool operator== (const ControlMessage& other) const
    {
        return type == other.type && channel == other.channel && value == other.value;
    }
    bool operator!= (const ControlMessage& other) const  { return ! operator== (other); }
};

// What control id of a map of the given mode sends; none for the locked controls (their messages are
// placeholders), for the user switches in HUI (the surface has none there), for a HUI function without
// a name and for a record of no known type.
std::optional<ControlMessage> messageOfControl (int mode, const juce::ValueTree& map, int id);

// "Note C(-1), channel 1", "CC 7, channel 5", "Program 3, channel 2", "Pitch bend, channel 9"; in HUI
// the function's name.
juce::String describeMessage (int mode, const ControlMessage& message);

// The same without the channel, for a list that gives the channel apart: "Note C(-1)", "CC 7", "Program 3",
// "Pitch bend"; in HUI the function's name.
juce::String describeMessageWithoutChannel (int mode, const ControlMessage& message);

// One message sent by more than one control, with the controls in id order.
struct SharedMessage
{
    ControlMessage message;
    juce::String description;
    juce::Array<int> ids;
};

// Every message of the map that more than one control of the product's surface sends, in the order of
// each group's first control. A control the surface lacks sends nothing, so it shares nothing.
std::vector<SharedMessage> findSharedMessages (int mode, const juce::ValueTree& map, int productCode);

// The controls of the map that send the message, in id order.
juce::Array<int> controlsSending (int mode, const juce::ValueTree& map, const ControlMessage& message);

} // namespace omro
