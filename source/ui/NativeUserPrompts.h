#pragma once

#include "ui/UserPrompts.h"

namespace omro
{

// The system's own dialogs, file choosers and message boxes. The message boxes belong to the window that
// holds the owner given (the main panel), so that a click on that window never hides them; without an
// owner, or while it is on no desktop, they belong to no window.
class NativeUserPrompts : public UserPrompts
{
public:
    explicit NativeUserPrompts (juce::Component* owner = nullptr);

    int runModal (juce::DialogWindow::LaunchOptions& options) override;
    void launchAsync (juce::DialogWindow::LaunchOptions& options) override;
    juce::File chooseFileToOpen (const juce::String& title, const juce::String& wildcard) override;
    juce::File chooseFileToSave (const juce::String& title, const juce::String& wildcard, const juce::File& proposedFile) override;
    void showWarning (const juce::String& title, const juce::String& message) override;
    void showNotice (const juce::String& title, const juce::String& message) override;
    void showInformation (const juce::String& title, const juce::String& message) override;
    SaveChoice askToSave (const juce::String& title, const juce::String& message) override;
    bool askToReplace (const juce::String& title, const juce::String& message) override;
    bool askToRestore (const juce::String& title, const juce::String& message) override;

private:
    juce::Component::SafePointer<juce::Component> owner;
};

} // namespace omro
