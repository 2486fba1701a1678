#include "ui/NativeUserPrompts.h"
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
    const InputBlocker blocker;
    juce::FileChooser chooser (title, startFolder, wildcard, true);
    return chooser.browseForFileToOpen() ? chooser.getResult() : juce::File();
}

juce::File NativeUserPrompts::chooseFileToSave (const juce::String& title, const juce::String& wildcard)
{
    const InputBlocker blocker;
    juce::FileChooser chooser (title, startFolder, wildcard, true);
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
