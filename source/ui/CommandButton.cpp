/*
 * Starts the button without text; the panel using it sets one.
 */
#include "ui/CommandButton.h"

namespace omro
{

CommandButton::CommandButton()
    : juce::TextButton (juce::String())
{
}

} // namespace omro
