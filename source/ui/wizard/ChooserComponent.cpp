/*
 * Turns clicks and keys into an ending of the enclosing dialog. keyPressed hands Return and Escape
 * to buttonClicked as if the button had been pressed, so each outcome has one path. Without an
 * enclosing DialogWindow nothing is closed, though Cancel still runs cancelling().
 */
#include "ui/wizard/ChooserComponent.h"

namespace vexlar
{

ChooserComponent::ChooserComponent()
{
    setLookAndFeel (&lookAndFeel);

    // In this order for Tab: the list, OK, Cancel.
    addAndMakeVisible (list);
    addAndMakeVisible (okButton);
    addAndMakeVisible (cancelButton);
    list.setExplicitFocusOrder (1);
    okButton.setExplicitFocusOrder (2);
    cancelButton.setExplicitFocusOrder (3);

    list.addListener (this);
    cancelButton.addListener (this);
    okButton.addListener (this);

    setSize (300, 200);
}

ChooserComponent::~ChooserComponent()
{
    setLookAndFeel (nullptr);
}

void ChooserComponent::resized()
{
    list.setBounds (8, getHeight() / 2 - 24, getWidth() - 16, 24);

    // At 300 by 200 the moved strip ends at x 290, so Cancel takes 190 to 290 and OK 90 to 190.
    auto strip = getLocalBounds().removeFromBottom (30).translated (-10, -10);
    cancelButton.setBounds (strip.removeFromRight (100));
    okButton.setBounds (strip.removeFromRight (100));
}

void ChooserComponent::buttonClicked (juce::Button* button)
{
    auto* dialog = findParentComponentOfClass<juce::DialogWindow>();

    // The enabled test matters for Return, which comes here from keyPressed without going through
    // the button.
    if (button == &okButton && okButton.isEnabled())
    {
        if (dialog != nullptr)
            dialog->exitModalState (1);
    }
    else if (button == &cancelButton)
    {
        cancelling();

        if (dialog != nullptr)
            dialog->closeButtonPressed();
    }
}

bool ChooserComponent::keyPressed (const juce::KeyPress& key)
{
    // A focused button has taken Return itself; anywhere else Return means OK.
    if (key.isKeyCode (juce::KeyPress::returnKey))
    {
        buttonClicked (&okButton);
        return true;
    }

    if (key.isKeyCode (juce::KeyPress::escapeKey))
    {
        buttonClicked (&cancelButton);
        return true;
    }

    return false;
}

} // namespace vexlar
