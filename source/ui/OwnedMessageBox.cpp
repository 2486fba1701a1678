#include "ui/OwnedMessageBox.h"
#include "ui/DialogOwner.h"
#include "ui/FocusMarkLookAndFeel.h"

namespace vexlar
{

namespace
{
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

    keepAboveOwner (*box, owner);
    return box;
}

int OwnedMessageBox::run (const juce::MessageBoxOptions& options, juce::Component* owner)
{
    return create (options, owner)->runModalLoop();
}

void OwnedMessageBox::launch (const juce::MessageBoxOptions& options, juce::Component* owner)
{
    create (options, owner).release()->enterModalState (true, nullptr, true);
}

} // namespace vexlar
