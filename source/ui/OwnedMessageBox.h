#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vexlar
{

// The framework's message box, made here so that it belongs to the window that holds owner before it is
// shown (keepAboveOwner): a click on that window must never hide the box. While a modal window (the
// wizard, a chooser) is in front of the owner's, the box belongs to that one instead, and every box is
// brought to the front with the keyboard focus as it shows. Without an owner, or with one
// not on the desktop, it is the framework's box as it is. The options' associated component gives the
// box its look and its place, as it does for the framework's own boxes.
class OwnedMessageBox
{
public:
    // Runs the box modally and returns the button pressed, numbered as the framework numbers them: with
    // three buttons 1, 2 and 0 for the first, second and third; with two 1 and 0; with one 0.
    static int run (const juce::MessageBoxOptions& options, juce::Component* owner);

    // Shows the box modal to the rest of the application and returns at once; the box is deleted when
    // it is dismissed.
    static void launch (const juce::MessageBoxOptions& options, juce::Component* owner);

private:
    static std::unique_ptr<juce::AlertWindow> create (const juce::MessageBoxOptions& options, juce::Component* owner);
};

} // namespace vexlar
