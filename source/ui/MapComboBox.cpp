/*
 * Returns the integer stored at the selected item's index, or 0 when the index has no entry.
 */
#include "ui/MapComboBox.h"

namespace omro
{

MapComboBox::MapComboBox()
    : juce::ComboBox (juce::String())
{
}

int MapComboBox::getSelectedValue() const
{
    const auto index = getSelectedItemIndex();
    return juce::isPositiveAndBelow (index, values.size()) ? values.getUnchecked (index) : 0;
}

} // namespace omro
