#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace omro
{

// The plain text button of the main panel's commands.
class CommandButton : public juce::TextButton
{
public:
    CommandButton();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CommandButton)
};

} // namespace omro
