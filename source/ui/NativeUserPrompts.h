#pragma once

#include "ui/UserPrompts.h"

namespace omro
{

// The system's own dialogs, file choosers and message boxes.
class NativeUserPrompts : public UserPrompts
{
public:
    int runModal (juce::DialogWindow::LaunchOptions& options) override;
    void launchAsync (juce::DialogWindow::LaunchOptions& options) override;
    juce::File chooseFileToOpen (const juce::String& title, const juce::String& wildcard) override;
    juce::File chooseFileToSave (const juce::String& title, const juce::String& wildcard, const juce::File& proposedFile) override;
    void showWarning (const juce::String& title, const juce::String& message) override;
    void showNotice (const juce::String& title, const juce::String& message) override;
    void showInformation (const juce::String& title, const juce::String& message) override;
    SaveChoice askToSave (const juce::String& title, const juce::String& message) override;
    bool askToReplace (const juce::String& title, const juce::String& message) override;
};

} // namespace omro
