/*
 * Passes undo and redo to the model and calls onStepped only when the model reports a step taken.
 * Key presses go through the same two methods, so they notify alike.
 */
#include "ui/UndoRedo.h"
#include "model/ZentrolaProX.h"

namespace omro
{

UndoRedo::UndoRedo (ZentrolaProX& modelToUse)
    : model (modelToUse)
{
}

bool UndoRedo::undo()
{
    return follow (model.undo());
}

bool UndoRedo::redo()
{
    return follow (model.redo());
}

bool UndoRedo::follow (bool stepTaken)
{
    if (stepTaken && onStepped != nullptr)
        onStepped();

    return stepTaken;
}

bool UndoRedo::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();

    if (! mods.isCommandDown())
        return false;

    // Letter keys arrive in upper or lower case depending on the platform and Shift.
    const auto letter = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode());

    // The step's result is ignored: Ctrl+Z with no history still returns true. Ctrl+Shift+Y
    // matches neither branch and returns false.
    if (letter == 'Z' && ! mods.isShiftDown())
        undo();
    else if ((letter == 'Z' && mods.isShiftDown()) || (letter == 'Y' && ! mods.isShiftDown()))
        redo();
    else
        return false;

    return true;
}

} // namespace omro
