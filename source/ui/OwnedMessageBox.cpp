#include "ui/OwnedMessageBox.h"
#include "ui/DialogOwner.h"
#include "ui/FocusMarkLookAndFeel.h"

namespace vexlar
{

namespace
{
    // The window in front of the application: while a modal window shows (the wizard, a chooser, another
    // box) the innermost one, which holds the keyboard and the clicks, else the owner's. A box that
    // belonged to a window below a modal one would open behind it and leave it taking no clicks. An open
    // list (a popup menu, modal too) is no such window: it closes as the box takes the focus.
    juce::Component* windowInFront (juce::Component* owner)
    {
        auto& modal = *juce::ModalComponentManager::getInstance();

        for (int i = 0; i < modal.getNumModalComponents(); ++i)
            if (auto* component = modal.getModalComponent (i); component != nullptr && component->isShowing())
                if (auto* window = dynamic_cast<juce::TopLevelWindow*> (component->getTopLevelComponent()); window != nullptr && window->isOnDesktop())
                    return window;

        return owner;
    }

    // Shown in front and with the keyboard, as the window manager shows an active window: a box that came
    // while another window was being closed (the wizard's) would otherwise open without the focus.
    void showInFront (juce::AlertWindow& box, bool deleteWhenDismissed)
    {
        box.enterModalState (true, nullptr, deleteWhenDismissed);
        box.toFront (true);
    }

    // The framework's look draws no mark on the focused button, so Return's button could not be told
    // from the others. One for every box, living as long as the process.
    juce::LookAndFeel& boxLook()
    {
        static FocusMarkLookAndFeel look;
        return look;
    }
}

std::unique_ptr<juce::AlertWindow> OwnedMessageBox::create (const juce::MessageBoxOptions& options, juce::Component* owner)
{
    auto* associated = options.getAssociatedComponent();
    auto& lookAndFeel = associated != nullptr ? associated->getLookAndFeel() : juce::LookAndFeel::getDefaultLookAndFeel();

    // On the desktop from its construction, not yet shown: the owner is set before the window is mapped.
    std::unique_ptr<juce::AlertWindow> box (lookAndFeel.createAlertWindow (options.getTitle(), options.getMessage(),
                                                                           options.getButtonText (0), options.getButtonText (1),
                                                                           options.getButtonText (2), options.getIconType(),
                                                                           options.getNumButtons(), associated));
    // Only where the box had the framework's default look: an associated component's look stays.
    if (associated == nullptr)
        box->setLookAndFeel (&boxLook());

    keepAboveOwner (*box, windowInFront (owner));
    return box;
}

int OwnedMessageBox::run (const juce::MessageBoxOptions& options, juce::Component* owner)
{
    const auto box = create (options, owner);
    showInFront (*box, false);
    return box->runModalLoop();
}

void OwnedMessageBox::launch (const juce::MessageBoxOptions& options, juce::Component* owner)
{
    showInFront (*create (options, owner).release(), true);
}

} // namespace vexlar
