/*
 * Sends key presses straight to UndoRedo and checks whether each key was taken, what value control
 * 1 then has and how often onStepped ran. Every row builds the same history on the shared model, a
 * reset that can be undone, and the redo rows undo it before the key is pressed.
 */
#include "ui/UiTestSupport.h"
#include "ui/UndoRedo.h"

// The undo keys and what follows a step, without a panel.
namespace omro::test
{

namespace
{
    class UndoRedoTest : public ModelTest {};
}

TEST_F (UndoRedoTest, TheKeysStepTheHistoryAndOnlyATakenStepIsFollowed)
{
    UndoRedo undoRedo (model());
    int steps = 0;
    undoRedo.onStepped = [&] { ++steps; };

    const auto ctrl = juce::ModifierKeys::commandModifier;
    const auto shift = juce::ModifierKeys::shiftModifier;

    // After a reset of control 1 from 9 to 0 (undone first where a redo is wanted).
    struct Case { const char* what; juce::KeyPress key; bool undoFirst, taken; int value, steps; };
    // The last row separates taken from steps: Ctrl+Y is consumed even with nothing to redo, but
    // onStepped stays silent.
    const Case cases[] {
        { "Ctrl+Z undoes",                          juce::KeyPress ('z', ctrl, 0),         false, true,  9, 1 },
        { "Ctrl+Z in capitals undoes",              juce::KeyPress ('Z', ctrl, 0),         false, true,  9, 1 },
        { "Ctrl+Shift+Z redoes",                    juce::KeyPress ('Z', ctrl | shift, 0), true,  true,  0, 1 },
        { "Ctrl+Y redoes",                          juce::KeyPress ('y', ctrl, 0),         true,  true,  0, 1 },
        { "Ctrl+Shift+Y is no command",             juce::KeyPress ('Y', ctrl | shift, 0), true,  false, 9, 0 },
        { "Z alone is no command",                  juce::KeyPress ('z'),                  false, false, 0, 0 },
        { "Shift+Z alone is no command",            juce::KeyPress ('Z', shift, 0),        false, false, 0, 0 },
        { "Ctrl+Y with nothing to redo: no step",   juce::KeyPress ('y', ctrl, 0),         false, true,  0, 0 },
    };

    // Looks the control up afresh at each call, so no node from before a reset or an undo is
    // relied on.
    auto value = [] { return (int) currentMap().findControl (1)[ids::value]; };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Needed in every row, because TearDown at the end of the row before switches to mcpMode.
        model().setMode (userDefinedMode);
        // The null undo manager keeps this write out of the history, so undoing the reset gives 9
        // and cannot go back further.
        currentMap().findControl (1).setProperty (ids::value, 9, nullptr);
        model().clearHistory();
        model().resetCurrentMap();
        ASSERT_EQ (value(), 0);

        if (c.undoFirst)
        {
            ASSERT_TRUE (model().undo());
        }

        steps = 0;
        EXPECT_EQ (undoRedo.keyPressed (c.key), c.taken);
        EXPECT_EQ (value(), c.value);
        EXPECT_EQ (steps, c.steps);
        // GoogleTest calls this once more after the last row, so the clean-up has to bear being
        // repeated.
        TearDown();
    }
}

} // namespace omro::test
