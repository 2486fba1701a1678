/*
 * Checks MappingTree, a wrapper around a juce::ValueTree that holds one mode's mapping: a map node
 * with a mode and a name, and below it a controls node with 114 control nodes in id order. The
 * tests build such documents, look controls up by position or by id, reset or rebuild them, and
 * sort them by kind. Copies of a tree share the same nodes, so a change through one handle is
 * visible through the others. Resetting an MCP-family map also resets the working tables of the
 * process, which the fixture restores after each test.
 */
#include "model/MappingTree.h"
#include "ModelTestSupport.h"

using namespace omro;

namespace
{
    // Needed because a test may end with an edited table: the one on mode defaults leaves data
    // byte 3 at id 41 of the User Defined table.
    struct MappingTrees : public ::testing::Test
    {
        void TearDown() override { resetMcpTables(); }
    };
}

TEST_F (MappingTrees, EveryModeBuildsTheCompleteDocument)
{
    for (int mode = 0; mode < numSupportedModes; ++mode)
    {
        SCOPED_TRACE (mode);
        MappingTree map ((ControlMode) mode);
        const auto& tree = map.getTree();

        EXPECT_EQ (tree.getType(), ids::map);
        // Counts are asserted rather than expected, so that the lookups by index below do not run
        // on a document of the wrong shape.
        ASSERT_EQ (tree.getNumProperties(), 2);
        EXPECT_EQ (tree.getPropertyName (0), ids::mode);
        EXPECT_EQ (tree.getPropertyName (1), ids::name);
        EXPECT_EQ (tree[ids::mode].toString(), modeKey (mode));
        EXPECT_EQ (tree[ids::name].toString(), modeDisplayName (mode));
        EXPECT_EQ (map.getMode(), mode);

        ASSERT_EQ (tree.getNumChildren(), 1);
        const auto controls = tree.getChild (0);
        EXPECT_EQ (controls.getType(), ids::controls);
        ASSERT_EQ (controls.getNumChildren(), numControls);

        // The order of the properties is checked along with their presence, so adding or moving
        // one in the builder has to be matched here.
        const juce::Identifier order[] = { ids::id, ids::kind, ids::type, ids::chan, ids::value };

        for (int position = 0; position < numControls; ++position)
        {
            const auto id = position + 1;
            const auto control = controls.getChild (position);
            EXPECT_EQ (control.getType(), ids::control);
            ASSERT_EQ (control.getNumProperties(), 5);

            for (int p = 0; p < 5; ++p)
                EXPECT_EQ (control.getPropertyName (p), order[p]);

            EXPECT_EQ ((int) control[ids::id], id);
            EXPECT_EQ (control[ids::kind].toString(), kindText (kindOfControl (id)));

            // HUI nodes are not a plain copy of the HUI table. Ids from 55 on have an empty record
            // there, yet their nodes say "cc" on channel 1, and the value comes from defaultValue.
            if (isHuiMode (mode))
            {
                EXPECT_EQ (control[ids::type].toString(), id <= 54 ? "note" : "cc") << id;
                EXPECT_EQ ((int) control[ids::chan], 1) << id;
                EXPECT_EQ ((int) control[ids::value], defaultValue (huiMode, id)) << id;
            }
            else
            {
                // An MCP-family map holds the factory message of every control.
                const auto& f = factoryMessageTable()[(size_t) position];
                EXPECT_EQ (control[ids::type].toString(), typeText (f.type)) << id;
                // The low four bits of the status hold the channel counted from 0, so 0xE8 gives
                // channel 9 for id 112.
                EXPECT_EQ ((int) control[ids::chan], (f.status & 0x0F) + 1) << id;
                EXPECT_EQ ((int) control[ids::value], (int) f.data) << id;
            }
        }
    }
}

TEST_F (MappingTrees, NodesOfNote)
{
    // Without an argument the map is built for the MCP mode.
    MappingTree mcp;
    EXPECT_EQ (mcp.getMode(), mcpMode);
    EXPECT_EQ (mcp.findControl (103)[ids::kind].toString(), "jog-wheel");
    EXPECT_EQ (mcp.findControl (112)[ids::kind].toString(), "master-fader");
    // Ids 113 and 114 come after the master fader but are buttons, so kinds do not form one
    // unbroken id range each.
    EXPECT_EQ (mcp.findControl (113)[ids::kind].toString(), "button");
    EXPECT_EQ (mcp.findControl (114)[ids::kind].toString(), "button");

    const auto fader1 = mcp.findControl (104);
    EXPECT_EQ (fader1[ids::type].toString(), "pitch");
    EXPECT_EQ ((int) fader1[ids::chan], 1);
    EXPECT_EQ ((int) fader1[ids::value], 0);

    // Same type and value as fader 1. The channel alone tells the two apart.
    const auto master = mcp.findControl (112);
    EXPECT_EQ (master[ids::type].toString(), "pitch");
    EXPECT_EQ ((int) master[ids::chan], 9);
    EXPECT_EQ ((int) master[ids::value], 0);

    MappingTree hui (huiMode);
    // Samples from the start and end of the id ranges, where the HUI numbering jumps: id 94 gives
    // 107, but the first knob, id 95, gives 9.
    const std::pair<int, int> huiValues[] = { { 1, 19 }, { 41, 59 }, { 94, 107 }, { 95, 9 }, { 103, 17 }, { 104, 0 }, { 112, 8 }, { 113, 18 } };

    for (auto& [id, value] : huiValues)
        EXPECT_EQ ((int) hui.findControl (id)[ids::value], value) << id;
}

TEST_F (MappingTrees, LookupsOutsideTheDocumentGiveInvalidTrees)
{
    MappingTree map;
    // getControl takes a position from 0 to 113 and findControl an id from 1 to 114, so 0 is valid
    // for the first and invalid for the second.
    EXPECT_TRUE (map.getControl (0).isValid());
    EXPECT_TRUE (map.getControl (113).isValid());
    EXPECT_FALSE (map.getControl (114).isValid());
    EXPECT_FALSE (map.getControl (-1).isValid());
    EXPECT_FALSE (map.findControl (0).isValid());
    EXPECT_FALSE (map.findControl (115).isValid());
    // A property read from an invalid tree gives the caller's fallback, so a missed lookup can be
    // read without a check.
    EXPECT_EQ ((int) map.findControl (115).getProperty (ids::value, 7), 7);

    // The braces matter: with round brackets this line would declare a function instead of an
    // object.
    MappingTree empty { juce::ValueTree() };
    EXPECT_FALSE (empty.getControl (0).isValid());
    EXPECT_FALSE (empty.findControl (1).isValid());
    // There is no mode property to read here, and an empty key parses to nuendoMode.
    EXPECT_EQ (empty.getMode(), nuendoMode);
    // The number of controls is a fixed figure, not a count of the children, so it must not be
    // used to tell whether a document is complete.
    EXPECT_EQ (empty.getNumControls(), numControls);
}

TEST_F (MappingTrees, SharesTheNodeItWasGiven)
{
    MappingTree map (logicMode);
    // Copying a ValueTree copies a handle to the same node, not its contents. The second map is
    // then built from that plain handle.
    juce::ValueTree plain = map;
    MappingTree again (plain);

    again.findControl (10).setProperty (ids::value, 99, nullptr);
    EXPECT_EQ ((int) map.findControl (10)[ids::value], 99);
    EXPECT_EQ (again.getMode(), logicMode);
    // ValueTree equality asks whether both handles refer to the same node. Two separate trees with
    // equal contents would fail here.
    EXPECT_TRUE (plain == map.getTree());
}

TEST_F (MappingTrees, FindsControlsWhoseIdsAreText)
{
    // A document read back from XML holds every attribute as text.
    auto xml = MappingTree (userDefinedMode).createXml();
    MappingTree loaded (juce::ValueTree::fromXml (*xml));

    // Makes sure the ids really are text, since with numbers the lookups below would prove
    // nothing. findControl has to compare by number for id 57 to be found.
    ASSERT_TRUE (loaded.findControl (57)[ids::id].isString());
    EXPECT_EQ ((int) loaded.findControl (57)[ids::value], 42);
    EXPECT_EQ (loaded.getMode(), userDefinedMode);
}

TEST_F (MappingTrees, ApplyModeDefaultsResetsNodesAndTheMcpFamilyTables)
{
    MappingTree logic (logicMode);
    // This handle is kept across the reset. applyModeDefaults must write to the existing nodes: if
    // it replaced them, the handle would still show 3, 12 and "cc".
    auto node = logic.findControl (41);
    node.setProperty (ids::value, 3, nullptr);
    node.setProperty (ids::chan, 12, nullptr);
    node.setProperty (ids::type, "cc", nullptr);
    // Edits the table of another mode than the map's, to show how far the reset reaches.
    setTableChannel (userDefinedMode, 41, 12);
    setTableData (userDefinedMode, 41, 3);

    logic.applyModeDefaults();

    EXPECT_EQ (node[ids::type].toString(), "note");
    EXPECT_EQ ((int) node[ids::chan], 1);
    EXPECT_EQ ((int) node[ids::value], 52);
    // A reset of any MCP-family map discards the User Defined table's edits as well.
    EXPECT_EQ (tableChannel (userDefinedMode, 41), 1);
    EXPECT_EQ (tableData (userDefinedMode, 41), 52);

    // A HUI reset leaves the MCP-family tables alone.
    setTableData (userDefinedMode, 41, 3);
    MappingTree hui (huiMode);
    hui.findControl (1).setProperty (ids::value, 50, nullptr);
    hui.applyModeDefaults();
    EXPECT_EQ ((int) hui.findControl (1)[ids::value], 19);
    EXPECT_EQ (tableData (userDefinedMode, 41), 3);
}

// buildControls returns the document to MCP with blank controls. It does not fill in the mode's
// defaults, which is the work of applyModeDefaults.
TEST_F (MappingTrees, BuildControlsRecreatesExactlyTheControls)
{
    MappingTree map (huiMode);
    auto controls = map.getChildWithName (ids::controls);
    // One child too many and one too few leave the count at 114, so the loop over the ids below is
    // what shows that the list was really rebuilt.
    controls.appendChild (juce::ValueTree ("stray"), nullptr);
    controls.removeChild (0, nullptr);

    map.buildControls();

    // The map started as HUI, so its mode and name are overwritten too.
    EXPECT_EQ (map.getMode(), mcpMode);
    EXPECT_EQ (map[ids::name].toString(), "MCP");
    ASSERT_EQ (controls.getNumChildren(), numControls);

    for (int position = 0; position < numControls; ++position)
    {
        const auto control = controls.getChild (position);
        EXPECT_EQ ((int) control[ids::id], position + 1);
        EXPECT_EQ (control[ids::type].toString(), "note");
        EXPECT_EQ ((int) control[ids::chan], 1);
        // A blank control is a note on channel 1 with value 0, even for id 41, whose MCP default
        // would be 52.
        EXPECT_EQ ((int) control[ids::value], 0);
    }
}

TEST_F (MappingTrees, SplitByKindSortsEachKindById)
{
    MappingTree map;

    // Shuffle the nodes so that the order has to come from the ids.
    auto controls = map.getChildWithName (ids::controls);
    // A fixed seed gives the same shuffled order on each run, so a failure can be repeated.
    juce::Random random (7);

    for (int i = 0; i < 300; ++i)
        controls.moveChild (random.nextInt (numControls), random.nextInt (numControls), nullptr);

    juce::Array<juce::ValueTree> buttons, knobs, jogWheels, faders, masterFaders;
    map.splitByKind (buttons, knobs, jogWheels, faders, masterFaders);

    // Buttons are ids 1 to 94 plus 113 and 114, which makes 96. Together with 8 knobs, 1 jog
    // wheel, 8 faders and 1 master fader that accounts for all 114 controls.
    ASSERT_EQ (buttons.size(), 96);
    ASSERT_EQ (knobs.size(), 8);
    ASSERT_EQ (jogWheels.size(), 1);
    ASSERT_EQ (faders.size(), 8);
    ASSERT_EQ (masterFaders.size(), 1);

    for (int i = 0; i < 94; ++i)
        EXPECT_EQ ((int) buttons[i][ids::id], i + 1);

    // The ids jump from 94 to 113 here, so a position in the button list is not simply id - 1 to
    // its end.
    EXPECT_EQ ((int) buttons[94][ids::id], 113);
    EXPECT_EQ ((int) buttons[95][ids::id], 114);

    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ ((int) knobs[i][ids::id], 95 + i);
        EXPECT_EQ ((int) faders[i][ids::id], 104 + i);
    }

    EXPECT_EQ ((int) jogWheels[0][ids::id], 103);
    EXPECT_EQ ((int) masterFaders[0][ids::id], 112);

    // The nodes are the document's own.
    buttons[0].setProperty (ids::value, 11, nullptr);
    EXPECT_EQ ((int) map.findControl (1)[ids::value], 11);
}

TEST_F (MappingTrees, SplitByKindTakesAnUnknownKindAsAButton)
{
    MappingTree map;
    // The capital letter makes this an unknown kind. The node's own text decides, although id 95
    // is a knob by number, and the control lands among the buttons instead of being dropped.
    map.findControl (95).setProperty (ids::kind, "Knob", nullptr);

    juce::Array<juce::ValueTree> buttons, knobs, jogWheels, faders, masterFaders;
    map.splitByKind (buttons, knobs, jogWheels, faders, masterFaders);

    EXPECT_EQ (buttons.size(), 97);
    EXPECT_EQ (knobs.size(), 7);
    EXPECT_EQ ((int) buttons[94][ids::id], 95);   // in id order between 94 and 113
}
