/*
 * Checks the mode tables and lists of the model through its free functions: mode keys and names,
 * the constant factory message table, the working table of each supported mode, default values,
 * labels and choice lists. Controls are numbered from 1, while table records are numbered from 0,
 * and recordIndex bridges the two. The working tables are state shared by the whole process, so a
 * test that edits them runs on the WorkingTables fixture, which undoes the edits afterwards.
 * Labels and lists are compared with literal expected values, including positions just outside
 * their range.
 */
#include "model/ControlModes.h"
#include "ModelTestSupport.h"

using namespace omro;

namespace
{
    // Tests that write the working tables put them back as a freshly started model has them.
    struct WorkingTables : public ::testing::Test
    {
        // Runs after each test of the fixture, even one that stopped at a failed ASSERT, so edits
        // do not leak into the tests that follow.
        void TearDown() override
        {
            // Restores the MCP, Logic and User Defined tables but leaves the HUI table as it is,
            // hence the loop below.
            resetMcpTables();

            // Clearing the data byte is enough for HUI, because the setters for type and channel
            // have no effect on that table.
            for (int id = 1; id <= numControls; ++id)
                setTableData (huiMode, id, 0);
        }
    };
}

// The position of a row is the mode number, so reordering the rows changes what is checked. Mode 2
// is the HUI mode and modes 0 to 3 are the supported ones.
TEST (ControlModes, KeysAndDisplayNames)
{
    const std::pair<const char*, const char*> modes[] =
    {
        { "mackie", "MCP" }, { "logic", "Logic" }, { "pro-tools", "HUI" }, { "user-defined", "User Defined (MCP)" },
        { "nuendo", "Nuendo" }, { "samplitude", "Samplitude" }, { "ableton-live", "Ableton Live" },
        { "reaper", "Reaper" }, { "studio-one", "Studio One" }, { "reason", "Reason" }, { "bitwig", "Bitwig" }
    };

    for (int mode = 0; mode < 11; ++mode)
    {
        EXPECT_EQ (modeKey (mode), modes[mode].first);
        EXPECT_EQ (modeDisplayName (mode), modes[mode].second);
        EXPECT_EQ (parseModeKey (modes[mode].first), mode);
        EXPECT_EQ (isHuiMode (mode), mode == 2);
        EXPECT_EQ (isSupportedMode (mode), mode < 4);
    }

    // One below and one above the valid numbers 0 to 10: the text lookups answer with empty
    // strings instead of reading past their tables.
    for (int outside : { -1, 11 })
    {
        EXPECT_EQ (modeKey (outside), "");
        EXPECT_EQ (modeDisplayName (outside), "");
        EXPECT_FALSE (isSupportedMode (outside));
    }

    // Keys must match exactly, so a capital letter, a display name, a blank for the hyphen or a
    // trailing blank is enough to miss. A miss gives nuendoMode, not the first mode.
    for (auto* unknown : { "Mackie", "", "MCP", "pro tools", "user-defined " })
        EXPECT_EQ (parseModeKey (unknown), nuendoMode) << unknown;
}

TEST (ControlModes, FactoryTable)
{
    // Data bytes of the transport and function buttons, ids 41-94.
    constexpr int functionNotes[] =
    {
        52, 53, 88, 90, 51, 0, 54, 55, 56, 57, 58, 59, 60, 61, 40, 41, 42, 43, 44, 45,   // 41-60
        74, 75, 76, 77, 78, 79, 70, 71, 80, 81, 72, 73, 82, 83, 0, 50, 84, 85, 46, 47,   // 61-80
        48, 49, 91, 92, 86, 93, 94, 95, 101, 96, 98, 100, 99, 97                         // 81-94
    };

    // Ids 41 to 94 make 94 - 41 + 1 = 54 entries. A dropped or extra number stops the build here
    // instead of shifting the expected values or reading past the array.
    static_assert (std::size (functionNotes) == 54);
    const auto& factory = factoryMessageTable();

    // Compares one whole record and names the id on failure. The type repeats the upper four bits
    // of the status byte: 9 for 0x90, 11 for 0xB0, 14 for 0xE0.
    auto expectRecord = [&] (int id, int type, int status, int data)
    {
        const auto& r = factory[(size_t) recordIndex (id)];
        EXPECT_EQ (r.type, type) << "id " << id;
        EXPECT_EQ (r.status, status) << "id " << id;
        EXPECT_EQ (r.data, data) << "id " << id;
    };

    // The 40 strip buttons are numbered without gaps from note 0, so id 9 sends note 8.
    for (int id = 1; id <= 40; ++id)    expectRecord (id, 9, 0x90, id - 1);
    for (int id = 41; id <= 94; ++id)   expectRecord (id, 9, 0x90, functionNotes[id - 41]);
    // Knobs send controllers 16 to 23: id 95 gives 95 - 79 = 16 and id 102 gives 23.
    for (int id = 95; id <= 102; ++id)  expectRecord (id, 11, 0xB0, id - 79);
    expectRecord (103, 11, 0xB0, 60);
    // A fader is told apart by its channel, not its data byte. Id 104 has status 0xE0, which is
    // channel 1, and id 111 has 0xE7, channel 8.
    for (int id = 104; id <= 111; ++id) expectRecord (id, 14, 0xE0 + id - 104, 0);
    // The master fader carries on the row at 0xE8, channel 9.
    expectRecord (112, 14, 0xE8, 0);
    // The last two ids are notes again, so a range test such as "id above 103 is a fader" would be
    // wrong for them.
    expectRecord (113, 9, 0x90, 102);
    expectRecord (114, 9, 0x90, 103);
}

// The HUI table is filled differently from the MCP family: ids 1 to 54 are notes on channel 1, and
// ids 55 to 114 have type and status zero.
TEST (ControlModes, HuiWorkingTableHoldsNotesThenEmptyRecords)
{
    for (int id = 1; id <= numControls; ++id)
    {
        const auto& r = workingTable (huiMode)[(size_t) recordIndex (id)];
        EXPECT_EQ (r.type, id <= 54 ? 9 : 0) << id;
        EXPECT_EQ (r.status, id <= 54 ? 0x90 : 0) << id;
        // An empty record still reads as channel 1, since the channel is the low four bits of the
        // status plus one, and 0 + 1 = 1.
        EXPECT_EQ (tableChannel (huiMode, id), 1) << id;
    }
}

TEST_F (WorkingTables, SettersWriteTheFieldOfTheirModesTable)
{
    // Channels are given as 1 to 16 but stored as 0 to 15. Channel 16 turns the factory status
    // 0x90 into 0x9F, and the type change on the next line must keep those low bits, giving 0xBF.
    setTableChannel (userDefinedMode, 5, 16);
    setTableType (userDefinedMode, 5, MessageType::cc);
    setTableData (userDefinedMode, 5, 127);

    // Id 5 is record 4. The reference is read again further down, after the rejected writes.
    const auto& r = workingTable (userDefinedMode)[4];
    EXPECT_EQ (r.type, 11);
    EXPECT_EQ (r.status, 0xBF);
    EXPECT_EQ (r.data, 127);
    EXPECT_EQ (tableChannel (userDefinedMode, 5), 16);
    EXPECT_EQ (tableType (userDefinedMode, 5), 11);
    EXPECT_EQ (tableData (userDefinedMode, 5), 127);

    // Values that do not fit their field change nothing.
    for (int badChannel : { 0, 17, -1 })
        setTableChannel (userDefinedMode, 5, badChannel);
    // 8 and 15 lie just outside the message types 9 to 14. 0x19 would pass for a note (9) if it
    // were cut to four bits before being checked.
    for (int badType : { 0, 8, 15, 0x19 })
        setTableType (userDefinedMode, 5, badType);
    // A MIDI data byte has seven bits, so 0 to 127 is the full range.
    for (int badData : { -1, 128 })
        setTableData (userDefinedMode, 5, badData);
    // Ids run from 1 to 114. Id 0 would otherwise become record -1.
    for (int badId : { 0, 115 })
        setTableData (userDefinedMode, badId, 1);

    EXPECT_EQ (r.type, 11);
    EXPECT_EQ (r.status, 0xBF);
    EXPECT_EQ (r.data, 127);

    // The MCP and Logic tables are untouched, an unsupported mode writes the MCP table.
    EXPECT_EQ (tableType (mcpMode, 5), 9);
    EXPECT_EQ (tableType (logicMode, 5), 9);
    setTableData (reaperMode, 6, 77);
    EXPECT_EQ (tableData (mcpMode, 6), 77);
    // Logic keeps its factory note for id 6, which is 6 - 1 = 5, so the write above reached one
    // table and not its neighbour.
    EXPECT_EQ (tableData (logicMode, 6), 5);
}

TEST_F (WorkingTables, HuiTableChangesOnlyItsDataBytes)
{
    // Id 60 lies among the empty HUI records, so a type or channel that slipped through would show
    // up as a value other than zero.
    setTableChannel (huiMode, 60, 5);
    setTableType (huiMode, 60, MessageType::pitch);
    setTableData (huiMode, 60, 42);

    const auto& r = workingTable (huiMode)[59];
    EXPECT_EQ (r.type, 0);
    EXPECT_EQ (r.status, 0);
    EXPECT_EQ (r.data, 42);
}

TEST_F (WorkingTables, ResetRestoresAllThreeMcpFamilyTablesButNotHui)
{
    for (int mode : { mcpMode, logicMode, userDefinedMode })
    {
        // Each field is changed at a different control, to a value unlike its factory one: channel
        // 1 for id 104, type note for id 1 and data 57 for id 50. A reset that forgot one field
        // would be caught.
        setTableChannel (mode, 104, 3);
        setTableType (mode, 1, MessageType::program);
        setTableData (mode, 50, 1);
    }

    setTableData (huiMode, 1, 33);
    resetMcpTables();

    for (int mode : { mcpMode, logicMode, userDefinedMode })
    {
        for (int id = 1; id <= numControls; ++id)
        {
            const auto& r = workingTable (mode)[(size_t) recordIndex (id)];
            const auto& f = factoryMessageTable()[(size_t) recordIndex (id)];
            EXPECT_TRUE (r.type == f.type && r.status == f.status && r.data == f.data) << mode << " " << id;
        }

        // Channel 9 comes from the factory status 0xE8 of the master fader: low bits 8, plus one.
        EXPECT_EQ (tableChannel (mode, 112), 9);
        EXPECT_EQ (tableType (mode, 104), 14);
    }

    // The HUI edit outlives the reset, which is why TearDown has to clear that table itself.
    EXPECT_EQ (tableData (huiMode, 1), 33);
}

TEST (ControlModes, DefaultValues)
{
    // MCP-family defaults of the function buttons are read from the working tables, so the
    // expected numbers hold only while these contain the factory records.
    resetMcpTables();

    struct Case { int id, mcp, hui; };
    // HUI defaults are numbers in the HUI function list. Ids 1 to 40 map to id + 18, so id 40
    // gives 58, and knobs to id - 86, so id 95 gives 9. Ids 89 to 94 follow no such formula.
    // Faders are 0 in the MCP family, where the channel tells them apart, but 0 to 8 in HUI. Ids
    // 113 and 114 share 18.
    const Case cases[] =
    {
        { 1, 0, 19 },     { 8, 7, 26 },     { 40, 39, 58 },   { 41, 52, 59 },   { 46, 0, 64 },
        { 75, 0, 93 },    { 88, 95, 106 },  { 89, 101, 112 }, { 90, 96, 111 },  { 91, 98, 108 },
        { 92, 100, 109 }, { 93, 99, 110 },  { 94, 97, 107 },  { 95, 16, 9 },    { 102, 23, 16 },
        { 103, 60, 17 },  { 104, 0, 0 },    { 111, 0, 7 },    { 112, 0, 8 },    { 113, 102, 18 },
        { 114, 103, 18 }
    };

    for (auto& c : cases)
    {
        for (int mode : { mcpMode, logicMode, userDefinedMode })
            EXPECT_EQ (defaultValue (mode, c.id), c.mcp) << "mode " << mode << " id " << c.id;

        EXPECT_EQ (defaultValue (huiMode, c.id), c.hui) << "id " << c.id;
    }
}

TEST_F (WorkingTables, McpButtonDefaultsFollowTheModesWorkingTable)
{
    // Both buttons get the same data byte, yet just the function button, id 41, takes its default
    // from it.
    setTableData (userDefinedMode, 41, 5);
    setTableData (userDefinedMode, 1, 5);

    EXPECT_EQ (defaultValue (userDefinedMode, 41), 5);
    EXPECT_EQ (defaultValue (userDefinedMode, 1), 0);   // strip buttons default to their position
    EXPECT_EQ (defaultValue (mcpMode, 41), 52);
}

TEST (ControlModes, ButtonLabels)
{
    struct Case { int mode, note; const char* label; };
    // The first 40 notes come in groups of eight, so 23 = 16 + 7 is the eighth MUTE. Logic and
    // User Defined have their own texts or gaps for some notes, such as 62, 73 and 113, while the
    // HUI and unsupported modes give the MCP text. Notes outside 0 to 127 give an empty label.
    const Case cases[] =
    {
        { mcpMode, 0, "REC.1" },      { mcpMode, 8, "SOLO.1" },       { mcpMode, 23, "MUTE.8" },
        { mcpMode, 31, "SEL.8" },     { mcpMode, 39, "Mon8" },        { mcpMode, 40, "Page<<" },
        { mcpMode, 45, "FX-Send" },   { mcpMode, 53, "SMPTE/Beats" }, { mcpMode, 54, "F1" },
        { mcpMode, 61, "F8" },        { mcpMode, 62, "" },            { mcpMode, 69, "" },
        { mcpMode, 70, "Undo" },      { mcpMode, 79, "Motors" },      { mcpMode, 91, "Rewind" },
        { mcpMode, 103, "User B" },   { mcpMode, 104, "Touch.1" },    { mcpMode, 112, "Touch.M" },
        { mcpMode, 113, "SMPTE LED" }, { mcpMode, 114, "Beats LED" }, { mcpMode, 115, "" },
        { logicMode, 0, "REC.1" },    { logicMode, 40, "Track" },     { logicMode, 42, "Pan/ Surround" },
        { logicMode, 51, "Global View" }, { logicMode, 52, "Name/ Value" }, { logicMode, 53, "SMPTE /Beats" },
        { logicMode, 62, "MIDI Tracks" }, { logicMode, 74, "Read /Off" }, { logicMode, 90, "Solo" },
        { logicMode, 91, "Rewind" },  { logicMode, 112, "Touch.M" },  { logicMode, 113, "" },
        { logicMode, 114, "" },
        { userDefinedMode, 72, "Save" }, { userDefinedMode, 73, "" }, { userDefinedMode, 76, "" },
        { userDefinedMode, 77, "" },  { userDefinedMode, 78, "Mixer" }, { userDefinedMode, 79, "Motor" },
        { userDefinedMode, 82, "" },  { userDefinedMode, 113, "SMPTE LED" },
        { huiMode, 79, "Motors" },    { reaperMode, 40, "Page<<" },   { mcpMode, 128, "" }, { mcpMode, -1, "" }
    };

    for (auto& c : cases)
        EXPECT_EQ (buttonLabel (c.mode, c.note), c.label) << "mode " << c.mode << " note " << c.note;
}

TEST (ControlModes, HuiFunctionNames)
{
    // HUI numbers its functions in a space of its own: volumes 0 to 8, pans 9 to 16, and the strip
    // buttons from 19. These are the numbers defaultValue returns for HUI, so id 1 leads to 19 and
    // "REC.1". The last name is at 112 and higher numbers give an empty text.
    const std::pair<int, const char*> cases[] =
    {
        { 0, "Vol.1" }, { 7, "Vol.8" }, { 8, "Vol.M" }, { 9, "Pan.1" }, { 16, "Pan.8" }, { 17, "Tape Tspt?" },
        { 18, "(nil)" }, { 19, "REC.1" }, { 26, "REC.8" }, { 27, "SOLO.1" }, { 35, "MUTE.1" }, { 43, "SEL.1" },
        { 51, "Mon1" }, { 58, "Mon8" }, { 59, "Cmd/Alt" }, { 64, "Suspend" }, { 65, "?Read" }, { 74, "Plugin?" },
        { 75, "Plugin Assign" }, { 79, "Send A" }, { 83, "Send E" }, { 84, "Edit" }, { 93, "Lock" },
        { 97, "<<8" }, { 101, "Rewind" }, { 106, "Record" }, { 107, "Down?" }, { 112, "Scrub?" }, { 113, "" },
        { 127, "" }, { 128, "" }
    };

    for (auto& [index, name] : cases)
        EXPECT_EQ (huiFunctionName (index), name) << index;
}

TEST (ControlModes, AssignmentLists)
{
    struct Count { int mode; ControlKind kind; int count; };
    // The 95 HUI buttons are the functions 18 to 112. A fader can be assigned a volume or a pan,
    // which gives 8 + 8 = 16 entries, and the master fader its volume or the jog wheel function.
    const Count counts[] =
    {
        { mcpMode, ControlKind::button, 128 }, { mcpMode, ControlKind::knob, 8 }, { mcpMode, ControlKind::jogWheel, 1 },
        { mcpMode, ControlKind::fader, 16 }, { mcpMode, ControlKind::masterFader, 2 },
        { huiMode, ControlKind::button, 95 }, { huiMode, ControlKind::knob, 8 }, { huiMode, ControlKind::jogWheel, 1 },
        { huiMode, ControlKind::fader, 16 }, { huiMode, ControlKind::masterFader, 2 }
    };

    for (auto& c : counts)
    {
        EXPECT_EQ (assignmentCount (c.mode, c.kind), c.count) << c.mode << " " << (int) c.kind;
        // Outside HUI, a message can carry any of the 128 data values whatever the control kind.
        // In HUI the choices are as many as the assignments.
        EXPECT_EQ (messageChoiceCount (c.mode, c.kind), c.mode == huiMode ? c.count : 128);
    }

    struct Entry { int mode; ControlKind kind; int i, value; const char* label; };
    // Here i is a position in the list and value the number stored for it. HUI faders skip 8, the
    // master volume, so position 7 gives 7 but position 8 gives 9. A position outside the list
    // gives -1 and an empty label.
    const Entry entries[] =
    {
        { mcpMode, ControlKind::button, 91, 91, "Rewind" }, { logicMode, ControlKind::button, 62, 62, "MIDI Tracks" },
        { mcpMode, ControlKind::knob, 0, 16, "Pan.1" },     { mcpMode, ControlKind::knob, 7, 23, "Pan.8" },
        { mcpMode, ControlKind::jogWheel, 0, 60, "Tape Tspt" },
        { mcpMode, ControlKind::fader, 0, 0, "Vol.1" },     { mcpMode, ControlKind::fader, 7, 0, "Vol.8" },
        { mcpMode, ControlKind::fader, 8, 16, "Pan.1" },    { mcpMode, ControlKind::fader, 15, 23, "Pan.8" },
        { mcpMode, ControlKind::masterFader, 0, 0, "Vol.M" }, { userDefinedMode, ControlKind::masterFader, 1, 60, "Tape Tspt" },
        { huiMode, ControlKind::button, 0, 18, "(nil)" },   { huiMode, ControlKind::button, 94, 112, "Scrub?" },
        { huiMode, ControlKind::knob, 0, 9, "Pan.1" },      { huiMode, ControlKind::knob, 7, 16, "Pan.8" },
        { huiMode, ControlKind::jogWheel, 0, 17, "Tape Tspt?" },
        { huiMode, ControlKind::fader, 7, 7, "Vol.8" },     { huiMode, ControlKind::fader, 8, 9, "Pan.1" },
        { huiMode, ControlKind::fader, 15, 16, "Pan.8" },
        { huiMode, ControlKind::masterFader, 0, 8, "Vol.M" }, { huiMode, ControlKind::masterFader, 1, 17, "Tape Tspt?" },
        { mcpMode, ControlKind::knob, 8, -1, "" },          { huiMode, ControlKind::button, 95, -1, "" },
        { mcpMode, ControlKind::fader, -1, -1, "" }
    };

    for (auto& e : entries)
    {
        SCOPED_TRACE (juce::String (e.mode) + " " + juce::String ((int) e.kind) + " " + juce::String (e.i));
        EXPECT_EQ (assignmentValue (e.mode, e.kind, e.i), e.value);
        EXPECT_EQ (assignmentLabel (e.mode, e.kind, e.i), e.label);
    }

    // The reverse lookup returns the first match. The eight MCP volumes all have value 0, so 0
    // leads to position 0, while pan value 19 is at 8 + 3 = 11.
    EXPECT_EQ (assignmentIndex (mcpMode, ControlKind::fader, 0), 0);
    EXPECT_EQ (assignmentIndex (mcpMode, ControlKind::fader, 19), 11);
    EXPECT_EQ (assignmentIndex (mcpMode, ControlKind::masterFader, 60), 1);
    // 8 belongs to the master fader and 17 to the jog wheel, so neither is found in these two
    // lists.
    EXPECT_EQ (assignmentIndex (huiMode, ControlKind::fader, 8), -1);
    EXPECT_EQ (assignmentIndex (huiMode, ControlKind::button, 17), -1);
}

TEST (ControlModes, MessageChoices)
{
    using K = ControlKind;
    // The label is a juce::String because some expected texts are put together from noteName at
    // run time.
    struct Label { int mode; K kind; int i, type; juce::String label; };
    // In the MCP family the message type picks the text: a note shows its name, two blanks and the
    // button label, a controller its controller name, and the other types tried here nothing. The
    // two blanks stay even when the button has no label, as for note 62 in MCP. HUI entries show
    // the bare function name.
    const Label labels[] =
    {
        { mcpMode, K::button, 0, 9, " C(-1)  REC.1" },
        { mcpMode, K::button, 91, 9, noteName (91) + "  Rewind" },
        { mcpMode, K::button, 62, 9, noteName (62) + "  " },
        { logicMode, K::button, 62, 9, noteName (62) + "  MIDI Tracks" },
        { userDefinedMode, K::button, 79, 9, noteName (79) + "  Motor" },
        { mcpMode, K::button, 7, 11, "Volume*(GM)" },
        { mcpMode, K::button, 7, 12, "" },
        { mcpMode, K::knob, 16, 11, "Gp Control #1" },
        { mcpMode, K::knob, 16, 14, "" },
        { mcpMode, K::fader, 0, 14, "" },
        { mcpMode, K::fader, 16, 11, "Gp Control #1" },
        { huiMode, K::button, 0, 9, "(nil)" },
        { huiMode, K::button, 94, 9, "Scrub?" },
        { huiMode, K::fader, 8, 14, "Pan.1" },
        { huiMode, K::masterFader, 1, 14, "Tape Tspt?" },
    };

    for (auto& l : labels)
        EXPECT_EQ (messageChoiceLabel (l.mode, l.kind, l.i, l.type), l.label) << l.mode << " " << (int) l.kind << " " << l.i;

    // MCP choices are their own values, so 100 stays 100. HUI choices go through the assignment
    // list, where button position 0 is function 18.
    EXPECT_EQ (messageChoiceValue (mcpMode, K::knob, 100), 100);
    EXPECT_EQ (messageChoiceValue (huiMode, K::button, 0), 18);
    EXPECT_EQ (messageChoiceValue (huiMode, K::fader, 8), 9);
    EXPECT_EQ (messageChoiceIndex (mcpMode, K::knob, 127), 127);
    EXPECT_EQ (messageChoiceIndex (mcpMode, K::knob, 128), -1);
    EXPECT_EQ (messageChoiceIndex (huiMode, K::button, 17), -1);
    EXPECT_EQ (messageChoiceIndex (huiMode, K::button, 18), 0);
    EXPECT_EQ (messageChoiceIndex (huiMode, K::masterFader, 17), 1);
}
