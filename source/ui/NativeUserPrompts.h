#pragma once

#include "ui/UserPrompts.h"

namespace omro
{

// The system's own dialogs, file choosers and message boxes.
class NativeUserPrompts : public UserPrompts
{
public:
    int runDialog (const juce::String& title, juce::Component& content, juce::Component* centreAround) override;
    juce::File chooseFileToOpen (const juce::String& title, const juce::String& wildcard) override;
    juce::File chooseFileToSave (const juce::String& title, const juce::String& wildcard) override;
    void showWarning (const juce::String& title, const juce::String& message) override;
    void showInformation (const juce::String& title, const juce::String& message) override;
};

} // namespace omro
