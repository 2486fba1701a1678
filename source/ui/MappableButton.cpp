#include "ui/MappableButton.h"
#include "model/SharedMessages.h"
#include "model/SurfaceControls.h"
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

    // Runs an edit as one undoable step of the current mode.
    void recordEdit (const std::function<void (int mode)>& edit)
    {
        if (auto* model = ZentrolaProX::getInstance())
            model->recordChange ([&] { edit (model->getMode()); });
        else
            edit (mcpMode);
    }

    juce::UndoManager* currentUndoManager()
    {
        if (auto* model = ZentrolaProX::getInstance())
            if (isSupportedMode (model->getMode()))
                return &model->getUndoManager (model->getMode());

        return nullptr;
    }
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
    // The node belongs to the current map, so its changes go onto the current mode's undo history.
    auto* undoManager = currentUndoManager();
    controlNumber = control.getProperty (ids::id, -1);
    typeValue.referTo (control.getPropertyAsValue (ids::type, undoManager));
    chanValue.referTo (control.getPropertyAsValue (ids::chan, undoManager));
    dataValue.referTo (control.getPropertyAsValue (ids::value, undoManager));
    refreshLabel();
}

void MappableButton::setChannel (int channel)
{
    if (! isBound())
        return;

    recordEdit ([&] (int mode)
    {
        if (! isHuiMode (mode))
            setTableChannel (mode, controlNumber, channel);

        chanValue = channel;
    });

    refreshLabel();
}

void MappableButton::setType (int typeNibble)
{
    if (! isBound())
        return;

    recordEdit ([&] (int mode)
    {
        if (! isHuiMode (mode))
            setTableType (mode, controlNumber, typeNibble);

        typeValue = typeText (typeNibble);
    });

    refreshLabel();
}

void MappableButton::setValue (int value)
{
    if (! isBound())
        return;

    recordEdit ([&] (int mode)
    {
        setTableData (mode, controlNumber, value);
        dataValue = value;
    });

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

juce::String MappableButton::getHoverText()
{
    if (! isBound())
        return {};

    const auto mode = currentMode();
    juce::String message;

    if (isHuiMode (mode))
        message = getLabelText();
    else
        message = describeMessage (mode, { tableType (mode, controlNumber), tableChannel (mode, controlNumber), getDataValue() });

    const auto name = surfaceName (controlNumber);
    return message.isEmpty() ? name : name + ": " + message;
}

void MappableButton::refreshLabel()
{
    const auto text = getLabelText();

    if (displayLabel != nullptr)
        displayLabel->setText (text, juce::dontSendNotification);
    else
        setButtonText (text);
}

void MappableButton::setDisplayLabel (juce::Label* label)
{
    displayLabel = label;

    if (displayLabel != nullptr)
        displayLabel->setMinimumHorizontalScale (minimumCaptionScale);
}

juce::GlyphArrangement MappableButton::layoutCaption()
{
    // The framework's placement of a text button's text, with a caption squeezed further before it is cut.
    const auto font = getLookAndFeel().getTextButtonFont (*this, getHeight());
    const auto yIndent = juce::jmin (4, proportionOfHeight (0.3f));
    const auto cornerSize = juce::jmin (getHeight(), getWidth()) / 2;
    const auto fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
    const auto leftIndent = juce::jmin (fontHeight, 2 + cornerSize / (isConnectedOnLeft() ? 4 : 2));
    const auto rightIndent = juce::jmin (fontHeight, 2 + cornerSize / (isConnectedOnRight() ? 4 : 2));
    const auto textWidth = getWidth() - leftIndent - rightIndent;

    juce::GlyphArrangement glyphs;

    if (textWidth > 0)
        glyphs.addFittedText (font, getButtonText(), (float) leftIndent, (float) yIndent, (float) textWidth,
                              (float) (getHeight() - yIndent * 2), juce::Justification::centred, 2, minimumCaptionScale);

    return glyphs;
}

void MappableButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    getLookAndFeel().drawButtonBackground (g, *this, findColour (getToggleState() ? buttonOnColourId : buttonColourId),
                                           shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    g.setColour (findColour (getToggleState() ? textColourOnId : textColourOffId).withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));
    layoutCaption().draw (g);
}

void MappableButton::mouseEnter (const juce::MouseEvent&)
{
    // Any control tells what it is, so that the on-screen twin of a physical control is found by pointing.
    setTooltip (getHoverText());
}

void MappableButton::mouseExit (const juce::MouseEvent&)
{
    setTooltip ({});
}

} // namespace omro
