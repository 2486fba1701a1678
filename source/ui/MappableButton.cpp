#include "ui/MappableButton.h"
#include "model/ZentrolaProX.h"

namespace omro
{

namespace
{
    int currentMode()
    {
        if (auto* model = ZentrolaProX::getInstance())
            return model->getMode();

        return mcpMode;
    }

    const juce::String nilText ("(nil)");
}

MappableButton::MappableButton (const juce::String& componentName)
    : juce::TextButton (componentName)
{
    setColour (juce::TextButton::buttonColourId, juce::Colour (0xff222222));
    setColour (juce::TextButton::buttonOnColourId, juce::Colour (0x804455a8));
    dataValue = 0;
}

void MappableButton::attachToControl (juce::ValueTree control)
{
    controlNumber = control.getProperty (ids::id, -1);
    typeValue.referTo (control.getPropertyAsValue (ids::type, nullptr));
    chanValue.referTo (control.getPropertyAsValue (ids::chan, nullptr));
    dataValue.referTo (control.getPropertyAsValue (ids::value, nullptr));
    refreshLabel();
}

void MappableButton::setChannel (int channel)
{
    if (! isBound())
        return;

    const auto mode = currentMode();

    if (! isHuiMode (mode))
        setTableChannel (mode, controlNumber, channel);

    chanValue = channel;
    refreshLabel();
}

void MappableButton::setType (int typeNibble)
{
    if (! isBound())
        return;

    const auto mode = currentMode();

    if (! isHuiMode (mode))
        setTableType (mode, controlNumber, typeNibble);

    typeValue = typeText (typeNibble);
    refreshLabel();
}

void MappableButton::setValue (int value)
{
    if (! isBound())
        return;

    setTableData (currentMode(), controlNumber, value);
    dataValue = value;
    refreshLabel();
}

juce::String MappableButton::getLabelText()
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

    if (isHuiMode (mode))
        return isPedalControl (controlNumber) ? juce::String() : assignmentText();

    const auto type = tableType (mode, controlNumber);

    if (mode == logicMode && type == MessageType::note)
        return assignmentText();

    switch (type)
    {
        case MessageType::note:     return juce::isPositiveAndBelow (value, 128) ? noteName (value) : nilText;
        case MessageType::cc:       return "CC" + juce::String (value);
        case MessageType::program:  return "PC" + juce::String (value);
        case MessageType::pitch:    return "PB." + juce::String (tableChannel (mode, controlNumber));
        default:                    return nilText;
    }
}

void MappableButton::refreshLabel()
{
    const auto text = getLabelText();

    if (displayLabel != nullptr)
        displayLabel->setText (text, juce::dontSendNotification);
    else
        setButtonText (text);
}

void MappableButton::mouseEnter (const juce::MouseEvent&)
{
    if (getToggleState())
        setTooltip (getLabelText());
}

void MappableButton::mouseExit (const juce::MouseEvent&)
{
    setTooltip ({});
}

} // namespace omro
