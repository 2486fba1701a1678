#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace omro
{

// While it exists, every window of the editor takes no clicks and no keys, as under a modal dialog.
// JUCE runs the native file chooser (zenity or kdialog) as a program of its own and only pumps the event
// loop until it ends; without this the editor would go on taking clicks and keys behind it.
class InputBlocker : private juce::Component
{
public:
    InputBlocker();
    ~InputBlocker() override;

private:
    // A click on a blocked window is simply ignored.
    void inputAttemptWhenModal() override {}

    JUCE_DECLARE_NON_COPYABLE (InputBlocker)
};

} // namespace omro
