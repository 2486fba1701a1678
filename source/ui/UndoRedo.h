#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

namespace omro
{

class ZentrolaProX;

// Undo and redo as the panel offers them, by command and by key. The model keeps each mode's history;
// what follows a step that was taken is onStepped, where the panel shows the map as it now is.
class UndoRedo
{
public:
    explicit UndoRedo (ZentrolaProX& model);

    // Called after each step taken, never when there was nothing to undo or redo.
    std::function<void()> onStepped;

    // One step back or forward in the current mode's history; false when there was none.
    bool undo();
    bool redo();

    // Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo (Cmd on the Mac), in either letter case. True for
    // those keys, with or without a step to take, so that they go no further; false for any other.
    bool keyPressed (const juce::KeyPress& key);

private:
    bool follow (bool stepTaken);

    ZentrolaProX& model;

    JUCE_DECLARE_NON_COPYABLE (UndoRedo)
};

} // namespace omro
