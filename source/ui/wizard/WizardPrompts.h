#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

namespace vexlar
{

class FirmwareUpgradeComponent;

// The boxes, dialogs and file chooser of the firmware wizard. The product uses NativeWizardPrompts;
// tests put their own in place so that nothing waits on a modal loop.
class WizardPrompts
{
public:
    virtual ~WizardPrompts() = default;

    // A box with OK and Cancel; true for OK.
    virtual bool askOkCancel (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                              juce::Component* associated) = 0;

    // A box with the framework's default single button; returns when it is closed.
    virtual void showMessage (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                              juce::Component* associated) = 0;

    // Shows content (not owned) in a modal dialog centred on a component; returns the dialog's result.
    virtual int runDialog (const juce::String& title, juce::Component& content, juce::Component* centreAround) = 0;

    // The chosen file, or File() when the user chose nothing.
    virtual juce::File chooseFileToOpen (const juce::String& title, const juce::File& initialFile,
                                         const juce::String& wildcard) = 0;

    // Shows the wizard in its modal "Firmware Upgrade" window, which owns it; returns the window's result.
    virtual int runWizard (std::unique_ptr<FirmwareUpgradeComponent> wizard, juce::Component* centreAround) = 0;

    // The prompts the wizard uses: the native ones unless others have been put in place.
    static WizardPrompts& current();

    // Puts other prompts in place (not owned; null restores the native ones). Message thread only.
    static void setCurrent (WizardPrompts* prompts);
};

// Puts prompts in place for the lifetime of this object.
class ScopedWizardPrompts
{
public:
    explicit ScopedWizardPrompts (WizardPrompts& prompts);
    ~ScopedWizardPrompts();

private:
    WizardPrompts* previous;
    JUCE_DECLARE_NON_COPYABLE (ScopedWizardPrompts)
};

} // namespace vexlar
