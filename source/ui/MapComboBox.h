#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace omro
{

// A combo box whose items each carry an integer, held in item order.
class MapComboBox : public juce::ComboBox
{
public:
    MapComboBox();

    // Emptied and filled together with the items.
    juce::Array<int>& getValues() { return values; }

    // The value of the selected item; 0 when none is selected or it has no value.
    int getSelectedValue() const;

private:
    juce::Array<int> values;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MapComboBox)
};

} // namespace omro
