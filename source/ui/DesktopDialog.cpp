#include "ui/DesktopDialog.h"
#include "ui/DialogOwner.h"
#include "ui/FixedWindowSize.h"

namespace vexlar
{

DesktopDialog::DesktopDialog (const juce::String& title, juce::Component* content, bool ownsContent,
                              juce::Component* centreAround)
    : DesktopDialog (title, content, ownsContent, centreAround, Style())
{
}

DesktopDialog::DesktopDialog (const juce::String& title, juce::Component* content, bool ownsContent,
                              juce::Component* centreAround, Style style)
    : juce::DialogWindow (title, style.background, style.escapeKeyCloses, false,
                          centreAround != nullptr ? juce::Component::getApproximateScaleFactorForComponent (centreAround) : 1.0f),
      owner (centreAround)
{
    // The title bar first, so that the window is sized to the content with or without a frame of its own.
    setUsingNativeTitleBar (style.nativeTitleBar);
    setResizable (style.resizable, false);

    if (ownsContent)
        setContentOwned (content, true);
    else
        setContentNonOwned (content, true);

    centreAroundComponent (centreAround, getWidth(), getHeight());
}

void DesktopDialog::addToDesktopAboveOwner()
{
    addToDesktop();
    keepAboveOwner (*this, owner.getComponent());
    keepSizeFixed();
}

void DesktopDialog::keepSizeFixed()
{
    if (isOnDesktop() && ! isResizable())
        keepWindowSizeFixed (*this);
}

void DesktopDialog::moved()
{
    juce::DialogWindow::moved();
    keepSizeFixed();
}

void DesktopDialog::resized()
{
    juce::DialogWindow::resized();
    keepSizeFixed();
}

void DesktopDialog::paint (juce::Graphics& g)
{
    juce::DialogWindow::paint (g);

    if (! std::exchange (painted, true))
        keepSizeFixed();
}

void DesktopDialog::showModal()
{
    addToDesktopAboveOwner();
    enterModalState (true, nullptr, false);
}

int DesktopDialog::runModal()
{
    showModal();
    return runModalLoop();
}

void DesktopDialog::launch (std::unique_ptr<DesktopDialog> dialog)
{
    dialog->addToDesktopAboveOwner();
    dialog.release()->enterModalState (true, nullptr, true);
}

void DesktopDialog::focusGained (FocusChangeType)
{
    // A focus asked for before the window manager gave the window the focus is lost; the content's first
    // control that takes keys gets it now, before any key that came with the focus is handled.
    if (auto* content = getContentComponent(); content != nullptr && ! content->hasKeyboardFocus (true))
        content->grabKeyboardFocus();
}

void DesktopDialog::closeButtonPressed()
{
    setVisible (false);
}

} // namespace vexlar
