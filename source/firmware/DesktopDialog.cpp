/*
 * Puts a window around a content component, owned or only borrowed, and shows it modally. A caller
 * that keeps the dialog shows it without waiting or blocks in a nested event loop for its result;
 * a launched dialog belongs to JUCE instead, which deletes it once dismissed.
 */
#include "firmware/DesktopDialog.h"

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
                          centreAround != nullptr ? juce::Component::getApproximateScaleFactorForComponent (centreAround) : 1.0f)
{
    // The title bar first, so that the window is sized to the content with or without a frame of its own.
    setUsingNativeTitleBar (style.nativeTitleBar);
    setResizable (style.resizable, false);

    if (ownsContent)
        setContentOwned (content, true);
    else
        setContentNonOwned (content, true);

    // The size is final only now, since setting the content resized the window to fit it.
    centreAroundComponent (centreAround, getWidth(), getHeight());
}

void DesktopDialog::showModal()
{
    addToDesktop();
    enterModalState (true, nullptr, false);
}

int DesktopDialog::runModal()
{
    showModal();
    return runModalLoop();
}

void DesktopDialog::launch (std::unique_ptr<DesktopDialog> dialog)
{
    dialog->addToDesktop();
    dialog.release()->enterModalState (true, nullptr, true);
}

void DesktopDialog::closeButtonPressed()
{
    // JUCE ends the modal state of a hidden component with result 0, so runModal returns 0 here.
    setVisible (false);
}

} // namespace vexlar
