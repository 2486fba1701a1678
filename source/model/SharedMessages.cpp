/*
 * Turns the records of a map into messages that can be compared, and finds the controls whose
 * messages are equal. messageOfControl is the base that both searches call id by id. The value
 * comes from the map passed in, but outside HUI the type and channel come from tableType and
 * tableChannel, so the tables have to be in step with that map.
 */
#include "model/SharedMessages.h"
#include "model/MappingTree.h"
#include "model/SurfaceControls.h"
#include <algorithm>

namespace omro
{

std::optional<ControlMessage> messageOfControl (int mode, const juce::ValueTree& map, int id)
{
    if (recordIndex (id) < 0 || isLockedControl (id))
        return std::nullopt;

    const auto node = MappingTree (map).findControl (id);

    if (! node.isValid())
        return std::nullopt;

    const int value = node.getProperty (ids::value, 0);

    if (isHuiMode (mode))
    {
        const auto name = huiFunctionName (value);

        if (isPedalControl (id) || name.isEmpty() || name == "(nil)")
            return std::nullopt;

        // With type and channel held at 0, equality in HUI rests on the function number alone.
        return ControlMessage { 0, 0, value };
    }

    const auto type = tableType (mode, id);
    const auto channel = tableChannel (mode, id);

    switch (type)
    {
        case MessageType::note:
        case MessageType::cc:
        case MessageType::program:  return ControlMessage { type, channel, value };
        // The stored value is dropped, so two faders on channel 3 with values 0 and 5 still
        // compare equal.
        case MessageType::pitch:    return ControlMessage { type, channel, 0 };
        default:                    return std::nullopt;
    }
}

juce::String describeMessageWithoutChannel (int mode, const ControlMessage& message)
{
    if (isHuiMode (mode))
        return huiFunctionName (message.value);

    switch (message.type)
    {
        case MessageType::note:     return "Note " + noteName (message.value).trim();
        case MessageType::cc:       return "CC " + juce::String (message.value);
        case MessageType::program:  return "Program " + juce::String (message.value);
        case MessageType::pitch:    return "Pitch bend";
        default:                    return "(nil)";
    }
}

juce::String describeMessage (int mode, const ControlMessage& message)
{
    const auto text = describeMessageWithoutChannel (mode, message);
    // The "(nil)" text of an unknown type gets no channel.
    const auto hasChannel = ! isHuiMode (mode)
                         && (message.type == MessageType::note || message.type == MessageType::cc
                             || message.type == MessageType::program || message.type == MessageType::pitch);
    return hasChannel ? text + ", channel " + juce::String (message.channel) : text;
}

std::vector<SharedMessage> findSharedMessages (int mode, const juce::ValueTree& map, int productCode)
{
    std::vector<SharedMessage> groups;

    for (int id = 1; id <= numControls; ++id)
    {
        // controlsSending takes no product code and has no such test, so it can list controls that
        // the surface lacks.
        if (! isOnSurface (productCode, id))
            continue;

        const auto message = messageOfControl (mode, map, id);

        if (! message.has_value())
            continue;

        // If controls 3 and 9 send one message and 7 another, the groups become {3, 9} and {7},
        // and the last step drops {7}.
        auto group = std::find_if (groups.begin(), groups.end(), [&] (const SharedMessage& g) { return g.message == *message; });

        if (group == groups.end())
            groups.push_back ({ *message, describeMessage (mode, *message), { id } });
        else
            group->ids.add (id);
    }

    groups.erase (std::remove_if (groups.begin(), groups.end(), [] (const SharedMessage& g) { return g.ids.size() < 2; }),
                  groups.end());
    return groups;
}

juce::Array<int> controlsSending (int mode, const juce::ValueTree& map, const ControlMessage& message)
{
    juce::Array<int> found;

    // An empty result never equals a message, so controls that send nothing are left out.
    for (int id = 1; id <= numControls; ++id)
        if (messageOfControl (mode, map, id) == message)
            found.add (id);

    return found;
}

} // namespace omro
