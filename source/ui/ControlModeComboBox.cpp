/*
 * Fills the mode list once, at construction, and selects the model's present mode without
 * notifying listeners.
 */
#include "ui/ControlModeComboBox.h"
#include "model/ZentrolaProX.h"

namespace omro
{

ControlModeComboBox::ControlModeComboBox()
    : juce::ComboBox (juce::String())
{
    // Ids start at 1 because a JUCE combo box keeps 0 for no selection.
    for (int mode = 0; mode < numSupportedModes; ++mode)
        addItem (juce::String (mode + 1) + ") " + modeDisplayName (mode), mode + 1);

    if (auto* model = ZentrolaProX::getInstance())
        setSelectedItemIndex (model->getMode(), juce::dontSendNotification);
}

} // namespace omro
