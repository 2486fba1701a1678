#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace omro
{

// The control mode selector: the four supported modes, numbered from 1.
class ControlModeComboBox : public juce::ComboBox
{
public:
    ControlModeComboBox();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlModeComboBox)
};

} // namespace omro
