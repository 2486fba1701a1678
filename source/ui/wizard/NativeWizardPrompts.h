/*
 * The blocking implementation of WizardPrompts: each call runs its box, dialog, chooser or window
 * modally and returns once that has ended, so a caller can use the answer on its next line.
 */
#pragma once

#include "ui/wizard/WizardPrompts.h"

namespace vexlar
{

// The system's own boxes, dialogs and file chooser, run modally.
class NativeWizardPrompts final : public WizardPrompts
{
public:
    bool askOkCancel (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                      juce::Component* associated) override;
    void showMessage (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                      juce::Component* associated) override;
    int runDialog (const juce::String& title, juce::Component& content, juce::Component* centreAround) override;
    juce::File chooseFileToOpen (const juce::String& title, const juce::File& initialFile,
                                 const juce::String& wildcard) override;
    // Takes the wizard over; it is destroyed with its window before this returns, so keep no
    // pointer to it.
    int runWizard (std::unique_ptr<FirmwareUpgradeComponent> wizard, juce::Component* centreAround) override;
};

} // namespace vexlar
