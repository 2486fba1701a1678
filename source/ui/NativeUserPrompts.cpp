#include "ui/NativeUserPrompts.h"
#include "ui/DesktopDialog.h"
#include "ui/InputBlocker.h"
#include "ui/OwnedMessageBox.h"
#include "ui/ReportComponent.h"
#include "ui/ScreenFit.h"

namespace omro
{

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

    // A box as the framework's own calls (showMessageBoxAsync and the like) make it: without an associated
    // component, so that it keeps their look and its place in the middle of the screen.
    juce::MessageBoxOptions boxOptions (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                                        const juce::StringArray& buttons)
    {
        auto options = juce::MessageBoxOptions().withIconType (icon).withTitle (title).withMessage (message);

        for (auto& button : buttons)
            options = options.withButton (button);

        return options;
    }
}

NativeUserPrompts::NativeUserPrompts (juce::Component* ownerToUse)
    : owner (ownerToUse)
{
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
    juce::FileChooser chooser (title, startFolder, wildcard, true);
    return chooser.browseForFileToOpen() ? chooser.getResult() : juce::File();
}

juce::File NativeUserPrompts::chooseFileToSave (const juce::String& title, const juce::String& wildcard,
                                                const juce::File& proposedFile)
{
    // A file, not a folder: given a folder the system's chooser fills in the folder's name.
    const InputBlocker blocker;
    juce::FileChooser chooser (title, proposedFile, wildcard, true);
    return chooser.browseForFileToSave (true) ? chooser.getResult() : juce::File();
}

void NativeUserPrompts::showWarning (const juce::String& title, const juce::String& message)
{
    vexlar::OwnedMessageBox::launch (boxOptions (juce::MessageBoxIconType::WarningIcon, title, message, { TRANS ("OK") }),
                                     owner.getComponent());
}

void NativeUserPrompts::showNotice (const juce::String& title, const juce::String& message)
{
    vexlar::OwnedMessageBox::launch (boxOptions (juce::MessageBoxIconType::InfoIcon, title, message, { TRANS ("OK") }),
                                     owner.getComponent());
}

void NativeUserPrompts::showInformation (const juce::String& title, const juce::String& message)
{
    // A framework message box grows with its text, is then cut to the screen's height and its OK button
    // laid over the last lines. The report here scrolls instead, within the room the screen leaves.
    const auto frame = ScreenFit::assumedFrame();
    juce::Rectangle<int> area;

    if (auto* active = juce::TopLevelWindow::getActiveTopLevelWindow())
        area = ScreenFit::userAreaFor (*active);
    else if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        area = display->userArea;

    auto room = frame.subtractedFrom (area);

    if (room.isEmpty())
        room.setSize (4096, 4096);

    ReportComponent report (message, { room.getWidth(), room.getHeight() });
    vexlar::DesktopDialog dialog (title, &report, false, nullptr);

    // Centred in the room; until the window manager has framed it, the position asked for is the frame's.
    const auto fit = ScreenFit::compute ({ dialog.getWidth(), dialog.getHeight() }, frame, area);
    dialog.setTopLeftPosition (fit.screenTopLeft - juce::Point<int> (frame.getLeft(), frame.getTop()));
    dialog.showModal();
    report.getOkButton().grabKeyboardFocus();
    dialog.runModalLoop();
}

UserPrompts::SaveChoice NativeUserPrompts::askToSave (const juce::String& title, const juce::String& message)
{
    switch (vexlar::OwnedMessageBox::run (boxOptions (juce::MessageBoxIconType::QuestionIcon, title, message,
                                                      { "Save", "Discard", "Cancel" }),
                                          owner.getComponent()))
    {
        case 1:  return SaveChoice::save;
        case 2:  return SaveChoice::discard;
        default: return SaveChoice::cancel;
    }
}

bool NativeUserPrompts::askToReplace (const juce::String& title, const juce::String& message)
{
    return vexlar::OwnedMessageBox::run (boxOptions (juce::MessageBoxIconType::WarningIcon, title, message,
                                                     { "Replace", "Cancel" }),
                                         owner.getComponent()) == 1;
}

bool NativeUserPrompts::askToRestore (const juce::String& title, const juce::String& message)
{
    return vexlar::OwnedMessageBox::run (boxOptions (juce::MessageBoxIconType::QuestionIcon, title, message,
                                                     { "Restore", "Discard" }),
                                         owner.getComponent()) == 1;
}

} // namespace omro
