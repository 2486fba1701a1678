#include "ui/NativeUserPrompts.h"

namespace omro
{

int NativeUserPrompts::runModal (juce::DialogWindow::LaunchOptions& options)
{
    return options.runModal();
}

void NativeUserPrompts::launchAsync (juce::DialogWindow::LaunchOptions& options)
{
    options.launchAsync();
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
