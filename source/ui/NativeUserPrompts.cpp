#include "ui/NativeUserPrompts.h"
#include "firmware/DesktopDialog.h"
#include "ui/InputBlocker.h"
#include "ui/ScreenFit.h"

namespace omro
{

namespace
{
    class FittedAlertWindow : public juce::AlertWindow
    {
    public:
        using juce::AlertWindow::AlertWindow;

        void fitToScreen()
        {
            const auto fit = ScreenFit::compute ({ getWidth(), getHeight() }, ScreenFit::assumedFrame(), ScreenFit::userAreaFor (*this));

            if (fit.scale < 1.0f)
            {
                scale = fit.scale;
                ScreenFit::place (*this, fit);
            }
        }

        float getDesktopScaleFactor() const override
        {
            return scale * juce::Desktop::getInstance().getGlobalScaleFactor();
        }

    private:
        float scale = 1.0f;
    };
}

namespace
{
    // The options as the framework's launcher reads them, for a window that goes on the desktop only at
    // its final size.
    std::unique_ptr<vexlar::DesktopDialog> makeDialog (juce::DialogWindow::LaunchOptions& options)
    {
        vexlar::DesktopDialog::Style style;
        style.nativeTitleBar = options.useNativeTitleBar;
        style.escapeKeyCloses = options.escapeKeyTriggersCloseButton;
        style.resizable = options.resizable;
        style.background = options.dialogBackgroundColour;

        const auto owned = options.content.willDeleteObject();
        return std::make_unique<vexlar::DesktopDialog> (options.dialogTitle, options.content.release(), owned,
                                                        options.componentToCentreAround, style);
    }
}

int NativeUserPrompts::runModal (juce::DialogWindow::LaunchOptions& options)
{
    // Owned here, not by the modal manager: a quit ends the loop without dismissing the dialog, which
    // would otherwise outlive the application's shutdown.
    return makeDialog (options)->runModal();
}

void NativeUserPrompts::launchAsync (juce::DialogWindow::LaunchOptions& options)
{
    vexlar::DesktopDialog::launch (makeDialog (options));
}

juce::File NativeUserPrompts::chooseFileToOpen (const juce::String& title, const juce::String& wildcard)
{
    const InputBlocker blocker;
    juce::FileChooser chooser (title, juce::File(), wildcard, true);
    return chooser.browseForFileToOpen() ? chooser.getResult() : juce::File();
}

juce::File NativeUserPrompts::chooseFileToSave (const juce::String& title, const juce::String& wildcard)
{
    const InputBlocker blocker;
    juce::FileChooser chooser (title, juce::File(), wildcard, true);
    return chooser.browseForFileToSave (true) ? chooser.getResult() : juce::File();
}

void NativeUserPrompts::showWarning (const juce::String& title, const juce::String& message)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
}

void NativeUserPrompts::showInformation (const juce::String& title, const juce::String& message)
{
    // Built here rather than through showMessageBox so that a box taller than the screen is scaled to fit.
    FittedAlertWindow box (title, message, juce::MessageBoxIconType::InfoIcon);
    box.addButton (juce::String ("OK"), 1, juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::escapeKey));
    box.fitToScreen();
    box.runModalLoop();
}

UserPrompts::SaveChoice NativeUserPrompts::askToSave (const juce::String& title, const juce::String& message)
{
    switch (juce::AlertWindow::showYesNoCancelBox (juce::MessageBoxIconType::QuestionIcon, title, message,
                                                   "Save", "Discard", "Cancel", nullptr, nullptr))
    {
        case 1:  return SaveChoice::save;
        case 2:  return SaveChoice::discard;
        default: return SaveChoice::cancel;
    }
}

} // namespace omro
