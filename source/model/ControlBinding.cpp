/*
 * Connects one control of the current map to both places its assignment is kept: the mode's
 * working table and the document node. attachToControl comes first; until then the number is -1
 * and edits do nothing. Each edit writes the table and then the node inside recordEdit. Captions
 * and tooltips take type and channel from the table, but the data value from the node.
 */
#include "model/ControlBinding.h"
#include "model/SharedMessages.h"
#include "model/SurfaceControls.h"
#include "model/ZentrolaProX.h"

namespace omro
{

namespace
{
    int currentMode()
    {
        // Without a model, as in a process that never made one, everything here works on the MCP
        // mode.
        if (auto* model = ZentrolaProX::getInstance())
            return model->getMode();

        return mcpMode;
    }

    const juce::String nilText ("(nil)");

    // Runs an edit as one undoable step of the current mode.
    void recordEdit (const std::function<void (int mode)>& edit)
    {
        if (auto* model = ZentrolaProX::getInstance())
            model->recordChange ([&] { edit (model->getMode()); });
        else
            edit (mcpMode);
    }

    // Null for an unsupported mode or without a model; the node's properties then change without
    // undo.
    juce::UndoManager* currentUndoManager()
    {
        if (auto* model = ZentrolaProX::getInstance())
            if (isSupportedMode (model->getMode()))
                return &model->getUndoManager (model->getMode());

        return nullptr;
    }
}

void ControlBinding::attachToControl (juce::ValueTree control)
{
    // The node belongs to the current map, so its changes go onto the current mode's undo history.
    auto* undoManager = currentUndoManager();
    // A node without an id gives -1, which leaves the binding unbound.
    controlNumber = control.getProperty (ids::id, -1);
    // From here on, assigning to one of these values writes the node's property through the undo
    // manager given.
    typeValue.referTo (control.getPropertyAsValue (ids::type, undoManager));
    chanValue.referTo (control.getPropertyAsValue (ids::chan, undoManager));
    dataValue.referTo (control.getPropertyAsValue (ids::value, undoManager));
}

void ControlBinding::setChannel (int channel)
{
    if (! isBound())
        return;

    recordEdit ([&] (int mode)
    {
        // HUI messages keep their fixed type and channel, so only the node takes the new channel
        // there.
        if (! isHuiMode (mode))
            setTableChannel (mode, controlNumber, channel);

        chanValue = channel;
    });
}

void ControlBinding::setType (int typeNibble)
{
    if (! isBound())
        return;

    recordEdit ([&] (int mode)
    {
        if (! isHuiMode (mode))
            setTableType (mode, controlNumber, typeNibble);

        typeValue = typeText (typeNibble);
    });
}

void ControlBinding::setValue (int value)
{
    if (! isBound())
        return;

    recordEdit ([&] (int mode)
    {
        setTableData (mode, controlNumber, value);
        dataValue = value;
    });
}

juce::String ControlBinding::getCaption() const
{
    if (! isBound())
        return nilText;

    const auto mode = currentMode();
    const auto value = getDataValue();

    // A value outside the kind's assignment list has no name.
    auto assignmentText = [&]
    {
        const auto index = assignmentIndex (mode, kind, value);
        return index >= 0 ? assignmentLabel (mode, kind, index) : nilText;
    };

    // A HUI pedal has an empty caption, which differs from the "(nil)" of a value without a name.
    if (isHuiMode (mode))
        return isPedalControl (controlNumber) ? juce::String() : assignmentText();

    const auto type = tableType (mode, controlNumber);

    // Logic names a note by its function: 40 reads "Track" there, where the switch below would
    // give a note name.
    if (mode == logicMode && type == MessageType::note)
        return assignmentText();

    switch (type)
    {
        case MessageType::note:     return juce::isPositiveAndBelow (value, 128) ? noteName (value) : nilText;
        case MessageType::cc:       return "CC" + juce::String (value);
        case MessageType::program:  return "PC" + juce::String (value);
        // A pitch bend is told apart by its channel, not its data: status 0xE3 is channel 4 and
        // reads "PB.4".
        case MessageType::pitch:    return "PB." + juce::String (tableChannel (mode, controlNumber));
        default:                    return nilText;
    }
}

juce::String ControlBinding::getHoverText (const juce::String& caption) const
{
    if (! isBound())
        return {};

    const auto mode = currentMode();
    juce::String message;

    if (isHuiMode (mode))
        message = caption;
    else
        message = describeMessage (mode, { tableType (mode, controlNumber), tableChannel (mode, controlNumber), getDataValue() });

    const auto name = surfaceName (controlNumber);
    return message.isEmpty() ? name : name + ": " + message;
}

ControlBinding::Refusal ControlBinding::checkChange (int mode, int id, std::optional<int> typeNibble,
                                                     std::optional<int> channel, std::optional<int> value)
{
    // This also refuses every control outside the user-defined mode, and ids that don't exist.
    if (! isEditableControl (mode, id))
        return Refusal::locked;

    // The kind comes from the id, as there is no binding here whose kind could be asked.
    const auto kind = kindOfControl (id);

    if (typeNibble.has_value())
    {
        bool offered = false;

        for (int i = 0; i < messageTypeCount (kind); ++i)
            offered = offered || messageTypeForIndex (kind, i) == *typeNibble;

        if (! offered)
            return Refusal::typeNotOffered;
    }

    if (channel.has_value() && (*channel < 1 || *channel > 16))
        return Refusal::channelOutOfRange;

    // Outside HUI the choices are the data bytes 0 to 127, so 128 is refused for any kind.
    if (value.has_value() && messageChoiceIndex (mode, kind, *value) < 0)
        return Refusal::valueNotOffered;

    return Refusal::none;
}

} // namespace omro
