/*
 * Checks how a button bound to a control of a mode's map shows that control's message, and how
 * edits made through it reach the map's node and the mode's working table. Most tests bind a
 * button first, edit it through its setters, then compare its text, tooltip, node or table record.
 * The model is shared state, so the mode has to be chosen before a control is looked up. Two
 * further tests cover the combo boxes: one pairs items with values, the other offers the modes.
 */
#include "ui/UiTestSupport.h"
#include "ui/ControlModeComboBox.h"

namespace omro::test
{

namespace
{
    class MappableButtonTest : public ModelTest
    {
    protected:
        // A button bound to a control of the given mode's map, as a section binds it.
        std::unique_ptr<MappableButton> bind (ControlMode mode, int id, juce::Label* label = nullptr)
        {
            // The mode comes first because currentMap() is read below: in the other order the
            // button would be bound to a control of whichever mode was set before.
            model().setMode (mode);
            auto button = std::make_unique<MappableButton> ("new button");
            button->setDisplayLabel (label);
            button->setKind (kindOfControl (id));
            button->attachToControl (currentMap().findControl (id));
            return button;
        }
    };
}

TEST_F (MappableButtonTest, ShowsTheTextOfItsControlsMessage)
{
    struct Case { ControlMode mode; int id, type, channel, value; const char* expected; };
    // Marks a field the case leaves as the map has it; -1 is no type, channel or value that any
    // row sets.
    constexpr int keep = -1;

    // Note names count octaves from -1: 127 is 10 * 12 + 7, so the seventh semitone above C in
    // octave 9, G(9). Pitch bend shows its channel and not its value, hence "PB.3" for channel 3
    // and value 99.
    const Case cases[] {
        { mcpMode,         1, keep,                 keep, keep, " C(-1)" },
        { mcpMode,         1, MessageType::cc,      keep, 7,    "CC7" },
        { mcpMode,         1, MessageType::program, keep, 5,    "PC5" },
        { mcpMode,       104, keep,                 3,    99,   "PB.3" },
        { userDefinedMode, 95, keep,                keep, keep, "CC16" },
        { mcpMode,         1, keep,                 keep, 127,  " G(9)" },   // the highest note, named like the rest
        { mcpMode,         1, keep,                 keep, 200,  "(nil)" },   // no note name above 127
        { logicMode,      41, keep,                 keep, 62,   "MIDI Tracks" },
        { logicMode,      41, MessageType::cc,      keep, 7,    "CC7" },
        { logicMode,      41, keep,                 keep, 200,  "(nil)" },   // not in the assignment list
        { huiMode,         1, keep,                 keep, keep, "REC.1" },
        { huiMode,       104, keep,                 keep, keep, "Vol.1" },
        { huiMode,       113, keep,                 keep, keep, "" },
        { huiMode,       114, keep,                 keep, keep, "" },
        { huiMode,         1, keep,                 keep, 17,   "(nil)" },   // not a button's function
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (modeDisplayName (c.mode)) + " id " + juce::String (c.id));
        auto button = bind (c.mode, c.id);

        if (c.type != keep)     button->setType (c.type);
        if (c.channel != keep)  button->setChannel (c.channel);
        if (c.value != keep)    button->setValue (c.value);

        EXPECT_EQ (button->getButtonText(), juce::String (c.expected));
        EXPECT_EQ (button->getLabelText(), juce::String (c.expected));
        // Cases reuse the same controls, so edits must not carry over: control 1 becomes a program
        // change in the third row, yet the sixth expects a note name. The framework calls
        // TearDown() again after the test, so it has to bear repeated calls, and here it runs
        // while the button still exists.
        TearDown();
    }
}

TEST_F (MappableButtonTest, ShowsItsBuiltTextUntilBoundAndItsLabelTakesTheTextAfterwards)
{
    MappableButton unbound ("pan1");
    EXPECT_EQ (unbound.getButtonText(), "pan1");
    EXPECT_EQ (unbound.getControlNumber(), -1);
    EXPECT_EQ (unbound.getDataValue(), 0);

    juce::Label caption ("new label", "Pan. 1");
    auto knob = bind (mcpMode, 95, &caption);
    // Blanks the button's own text to show that the refresh writes to the attached label alone.
    knob->setButtonText ({});
    knob->refreshLabel();
    EXPECT_EQ (caption.getText(), "CC16");
    EXPECT_EQ (knob->getButtonText(), "");
    EXPECT_EQ (knob->getControlNumber(), 95);
}

TEST_F (MappableButtonTest, EditsWriteTheWorkingTableAndTheNode)
{
    auto button = bind (userDefinedMode, 1);
    const auto node = currentMap().findControl (1);

    button->setChannel (5);
    button->setType (MessageType::program);
    button->setValue (33);

    // Records lie in order of control id from index 0, so control 1 is record 0 and control 2 is
    // record 1.
    const auto& record = workingTable (userDefinedMode)[0];
    EXPECT_EQ (record.type, MessageType::program);
    // Program change is 0xC0 and the low four bits hold the channel less one: channel 5 gives 0xC0
    // + 4 = 0xC4. The node keeps the channel as 5.
    EXPECT_EQ (record.status, 0xC4);
    EXPECT_EQ (record.data, 33);
    EXPECT_EQ ((int) node[ids::chan], 5);
    EXPECT_EQ (node[ids::type].toString(), "program");
    EXPECT_EQ ((int) node[ids::value], 33);
    EXPECT_EQ (button->getButtonText(), "PC33");

    // The other tables stay as they were.
    EXPECT_EQ (tableType (mcpMode, 1), MessageType::note);
    EXPECT_EQ (tableChannel (logicMode, 1), 1);
}

TEST_F (MappableButtonTest, InHuiOnlyTheNodeAndTheDataByteChange)
{
    auto button = bind (huiMode, 2);
    // A copy, taken before the edits, so that status and type can be compared with what they were.
    const auto tableBefore = workingTable (huiMode)[1];

    button->setChannel (7);
    button->setType (MessageType::cc);
    button->setValue (101);

    const auto node = currentMap().findControl (2);
    EXPECT_EQ ((int) node[ids::chan], 7);
    EXPECT_EQ (node[ids::type].toString(), "cc");
    EXPECT_EQ ((int) node[ids::value], 101);
    EXPECT_EQ (tableChannel (huiMode, 2), 1);
    EXPECT_EQ (workingTable (huiMode)[1].status, tableBefore.status);
    EXPECT_EQ (workingTable (huiMode)[1].type, tableBefore.type);
    EXPECT_EQ (tableData (huiMode, 2), 101);
    // The text follows the value, 101, as a HUI function; the type set to CC above does not turn
    // it into "CC101".
    EXPECT_EQ (button->getButtonText(), "Rewind");
}

TEST_F (MappableButtonTest, AnUnboundButtonIgnoresEdits)
{
    model().setMode (userDefinedMode);
    // A copy of the whole table, since a stray write could land in any record.
    const auto before = workingTable (userDefinedMode);

    MappableButton unbound ("new button");
    unbound.setChannel (9);
    unbound.setType (MessageType::cc);
    unbound.setValue (12);

    for (size_t i = 0; i < before.size(); ++i)
    {
        EXPECT_EQ (workingTable (userDefinedMode)[i].status, before[i].status);
        EXPECT_EQ (workingTable (userDefinedMode)[i].data, before[i].data);
    }

    EXPECT_EQ (unbound.getButtonText(), "new button");
}

TEST_F (MappableButtonTest, FollowsItsNodeAtTheNextRefresh)
{
    auto button = bind (userDefinedMode, 9);
    // Written past the button, straight into the node. The button's value follows at once, while
    // its text is only checked after refreshLabel(), with the table brought to the same value
    // first.
    currentMap().findControl (9).setProperty (ids::value, 91, nullptr);
    EXPECT_EQ (button->getDataValue(), 91);

    setTableData (userDefinedMode, 9, 91);
    button->refreshLabel();
    EXPECT_EQ (button->getButtonText(), noteName (91));
}

TEST_F (MappableButtonTest, ShowsItsNameAndMessageAsTooltipWhenPointedAt)
{
    struct Case { ControlMode mode; int id; const char* tip; };

    // The last case has no message text, so its tip is the name alone, without a colon.
    for (const auto& c : { Case { mcpMode, 1, "REC 1: Note C(-1), channel 1" },
                           Case { huiMode, 1, "REC 1: REC.1" },
                           Case { huiMode, 113, "User A" } })
    {
        auto button = bind (c.mode, c.id);
        const auto event = mouseEventAt (*button, { 2.0f, 2.0f });

        // Selected or not: the point is to find the control by pointing at it.
        button->mouseEnter (event);
        EXPECT_EQ (button->getTooltip(), c.tip);

        button->mouseExit (event);
        EXPECT_EQ (button->getTooltip(), "");
    }

    auto button = bind (userDefinedMode, 2);
    button->setType (MessageType::cc);
    button->setChannel (5);
    button->setValue (7);
    button->mouseEnter (mouseEventAt (*button, { 2.0f, 2.0f }));
    EXPECT_EQ (button->getTooltip(), "REC 2: CC 7, channel 5");
}

TEST (MapComboBox, GivesTheValueOfTheSelectedItem)
{
    MapComboBox box;
    EXPECT_EQ (box.getSelectedValue(), 0);

    box.addItem ("a", 1);
    box.addItem ("b", 2);
    box.addItem ("c", 3);
    // Values are matched to items by index, not by item id: index 1 gives 41, and index 2 has an
    // item but no value.
    box.getValues().addArray ({ 40, 41 });

    box.setSelectedItemIndex (1, juce::dontSendNotification);
    EXPECT_EQ (box.getSelectedValue(), 41);
    box.setSelectedItemIndex (2, juce::dontSendNotification);
    EXPECT_EQ (box.getSelectedValue(), 0);      // more items than values
    box.setSelectedItemIndex (-1, juce::dontSendNotification);
    EXPECT_EQ (box.getSelectedValue(), 0);
}

TEST_F (MappableButtonTest, ModeSelectorOffersTheFourSupportedModesAndShowsTheCurrentOne)
{
    // Set before the box is built, as nothing afterwards tells the box which mode to select.
    model().setMode (huiMode);
    ControlModeComboBox box;

    EXPECT_EQ (itemTexts (box), juce::StringArray ({ "1) MCP", "2) Logic", "3) HUI", "4) User Defined (MCP)" }));
    // Item ids start at 1, because JUCE keeps 0 for no selection, so HUI, third in the list, has
    // id 3.
    EXPECT_EQ (box.getSelectedId(), 3);
}

} // namespace omro::test
