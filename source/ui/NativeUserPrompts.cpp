#include "ui/NativeUserPrompts.h"

namespace omro
{

int NativeUserPrompts::runDialog (const juce::String& title, juce::Component& content, juce::Component* centreAround)
{
    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = title;
    options.content.setNonOwned (&content);
    options.componentToCentreAround = centreAround;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.useBottomRightCornerResizer = false;
    return options.runModal();
}

juce::File NativeUserPrompts::chooseFileToOpen (const juce::String& title, const juce::String& wildcard)
{
    juce::FileChooser chooser (title, juce::File(), wildcard, true);
    return chooser.browseForFileToOpen() ? chooser.getResult() : juce::File();
}

juce::File NativeUserPrompts::chooseFileToSave (const juce::String& title, const juce::String& wildcard)
{
    juce::FileChooser chooser (title, juce::File(), wildcard, true);
    return chooser.browseForFileToSave (true) ? chooser.getResult() : juce::File();
}

void NativeUserPrompts::showWarning (const juce::String& title, const juce::String& message)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
}

void NativeUserPrompts::showInformation (const juce::String& title, const juce::String& message)
{
    juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::InfoIcon, title, message, {}, nullptr);
}

} // namespace omro
