#include "ui/wizard/NativeWizardPrompts.h"
#include "ui/DesktopDialog.h"
#include "ui/OwnedMessageBox.h"
#include "ui/wizard/FirmwareUpgradeComponent.h"

namespace vexlar
{

namespace
{
    // The wizard's window: a modal dialog like the framework's default one, except that it stays open
    // while a step that runs the event loop (a download or an upload) is under way, since closing it then
    // would delete the wizard under the running step.
    class WizardWindow final : public DesktopDialog
    {
    public:
        WizardWindow (std::unique_ptr<FirmwareUpgradeComponent> content, juce::Component* centreAround)
            : DesktopDialog ("Firmware Upgrade", content.get(), true, centreAround),
              wizard (*content.release())
        {
        }

        void closeButtonPressed() override
        {
            if (wizard.canClose() && wizard.confirmClose())
                setVisible (false);
        }

        bool escapeKeyPressed() override
        {
            closeButtonPressed();
            return true;
        }

        // Keys that arrive while nothing inside the wizard holds the focus (the window itself got them)
        // still reach it; when the wizard holds the focus they have already passed through it.
        bool keyPressed (const juce::KeyPress& key) override
        {
            if (! wizard.hasKeyboardFocus (true) && wizard.keyPressed (key))
                return true;

            return DesktopDialog::keyPressed (key);
        }

    private:
        FirmwareUpgradeComponent& wizard;
    };

    // The framework's message box, run modally, belonging to the window it is shown for.
    int runBox (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                bool withCancel, juce::Component* associated)
    {
        auto options = juce::MessageBoxOptions().withIconType (icon).withTitle (title).withMessage (message)
                                                .withButton (TRANS ("OK")).withAssociatedComponent (associated);

        if (withCancel)
            options = options.withButton (TRANS ("Cancel"));

        return OwnedMessageBox::run (options, associated);
    }
}

bool NativeWizardPrompts::askOkCancel (juce::MessageBoxIconType icon, const juce::String& title,
                                       const juce::String& message, juce::Component* associated)
{
    return runBox (icon, title, message, true, associated) == 1;
}

void NativeWizardPrompts::showMessage (juce::MessageBoxIconType icon, const juce::String& title,
                                       const juce::String& message, juce::Component* associated)
{
    runBox (icon, title, message, false, associated);
}

int NativeWizardPrompts::runDialog (const juce::String& title, juce::Component& content, juce::Component* centreAround)
{
    // Owned here, not by the modal manager: a quit ends the loop without dismissing the window, which
    // would otherwise outlive the application's shutdown.
    DesktopDialog window (title, &content, false, centreAround);
    window.showModal();

    // The keys go to the chooser (its list first) from the start.
    content.grabKeyboardFocus();
    return window.runModalLoop();
}

juce::File NativeWizardPrompts::chooseFileToOpen (const juce::String& title, const juce::File& initialFile,
                                                  const juce::String& wildcard)
{
    juce::FileChooser chooser (title, initialFile, wildcard, true);
    return chooser.browseForFileToOpen() ? chooser.getResult() : juce::File();
}

int NativeWizardPrompts::runWizard (std::unique_ptr<FirmwareUpgradeComponent> wizard, juce::Component* centreAround)
{
    auto& content = *wizard;

    // Owned here, not by the modal manager: a quit ends the loop without dismissing the window, and the
    // wizard, which resets the device's ports as it goes, must go before the ports and the application.
    WizardWindow window (std::move (wizard), centreAround);
    window.showModal();

    // T, M and F1 reach the wizard only when it holds the focus.
    content.grabKeyboardFocus();
    return window.runModalLoop();
}

} // namespace vexlar
