/*
 * Shows a control's binding as a button caption and passes edits of channel, type and value on to
 * that binding. Attaching a control, and each edit of a bound one, ends in refreshLabel, which
 * reads the caption back from the binding and puts it on the button's face or on a separate label.
 * Painting lays out the face text afresh each time, and the tooltip is built from the same caption
 * when the pointer enters.
 */
#include "ui/MappableButton.h"

namespace omro
{

MappableButton::MappableButton (const juce::String& componentName)
    : juce::TextButton (componentName)
{
    setColour (juce::TextButton::buttonColourId, juce::Colour (0xff222222));
    setColour (juce::TextButton::buttonOnColourId, juce::Colour (0x804455a8));
}

void MappableButton::attachToControl (juce::ValueTree control)
{
    binding.attachToControl (control);
    refreshLabel();
}

void MappableButton::setChannel (int channel)
{
    // An unbound button is no control of the map: nothing changes, its face neither.
    if (! binding.isBound())
        return;

    binding.setChannel (channel);
    refreshLabel();
}

void MappableButton::setType (int typeNibble)
{
    if (! binding.isBound())
        return;

    binding.setType (typeNibble);
    refreshLabel();
}

void MappableButton::setValue (int value)
{
    if (! binding.isBound())
        return;

    binding.setValue (value);
    refreshLabel();
}

juce::String MappableButton::getLabelText()
{
    return binding.getCaption();
}

juce::String MappableButton::getHoverText()
{
    return binding.getHoverText (getLabelText());
}

void MappableButton::refreshLabel()
{
    const auto text = getLabelText();

    // With a label set, the button's own text stays as it was; dontSendNotification keeps the
    // label's listeners from being called.
    if (displayLabel != nullptr)
        displayLabel->setText (text, juce::dontSendNotification);
    else
        setButtonText (text);
}

void MappableButton::setDisplayLabel (juce::Label* label)
{
    // The caption reaches a new label only at the next refreshLabel. The label must outlive its
    // use here, or be replaced with null first.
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
    // On a 60 by 20 button joined to no neighbour, cornerSize is 10 and each indent at most 7, so
    // at least 46 pixels remain for the text.
    const auto textWidth = getWidth() - leftIndent - rightIndent;

    juce::GlyphArrangement glyphs;

    // With no room between the indents the arrangement stays empty and nothing is drawn; otherwise
    // the caption may take two lines.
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
