#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

namespace omro
{

// The dialogs, file choosers and message boxes the main panel opens. The product uses NativeUserPrompts;
// tests put their own in place so that nothing waits on a modal loop or reaches the window system.
class UserPrompts
{
public:
    virtual ~UserPrompts() = default;

    // Runs a dialog modally and returns its result.
    virtual int runModal (juce::DialogWindow::LaunchOptions& options) = 0;

    // Launches a dialog and returns at once.
    virtual void launchAsync (juce::DialogWindow::LaunchOptions& options) = 0;

    // The chosen file, or File() when the user chose nothing; the chooser starts in the start folder.
    virtual juce::File chooseFileToOpen (const juce::String& title, const juce::String& wildcard) = 0;
    // Starts in the proposed file's folder with its name filled in; warns before an existing file is
    // overwritten.
    virtual juce::File chooseFileToSave (const juce::String& title, const juce::String& wildcard,
                                         const juce::File& proposedFile) = 0;

    // A warning box with a single OK button, launched without waiting.
    virtual void showWarning (const juce::String& title, const juce::String& message) = 0;

    // A box with the information icon and a single OK button, launched without waiting: what worked.
    virtual void showNotice (const juce::String& title, const juce::String& message) = 0;

    // An information box with a single OK button; returns when it is closed.
    virtual void showInformation (const juce::String& title, const juce::String& message) = 0;

    enum class SaveChoice { save, discard, cancel };

    // Asks whether to save changed work before it is replaced or left: Save, Discard or Cancel.
    virtual SaveChoice askToSave (const juce::String& title, const juce::String& message) = 0;

    // Asks whether an existing file may be replaced: true for Replace, false for Cancel.
    virtual bool askToReplace (const juce::String& title, const juce::String& message) = 0;

    // Asks whether to bring back work an earlier run left unsaved: true for Restore, false for Discard.
    virtual bool askToRestore (const juce::String& title, const juce::String& message) = 0;

    // The folder the open chooser starts in; File() leaves it to the system.
    void setStartFolder (const juce::File& folder)  { startFolder = folder; }
    const juce::File& getStartFolder() const         { return startFolder; }

protected:
    juce::File startFolder;
};

} // namespace omro
