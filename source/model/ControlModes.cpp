/*
 * Holds what the controls of the surface send in each mode, and names those messages for display.
 * Constant arrays carry the mode names, the factory records and the labels; the one state that
 * changes is workingTables, shared by the process, which the table getters read and the table
 * setters write through recordOf. Two ways of listing values sit on top: the assignment functions
 * give the values meant for a kind of control, and the message choice functions give all 128 data
 * bytes, except in HUI, where they hand over to the assignments. resetMcpTables puts the factory
 * records back in every table but HUI's.
 */
#include "model/ControlModes.h"

namespace omro
{

namespace
{
    // Indexed by mode value, as are the two arrays below, so a new mode needs its entry at the
    // same place in all three. parseModeKey compares with these keys exactly: text kept from
    // before a key was renamed would be read as nuendoMode.
    constexpr const char* modeKeys[] =
    {
        "mackie", "logic", "pro-tools", "user-defined", "nuendo", "samplitude",
        "ableton-live", "reaper", "studio-one", "reason", "bitwig"
    };

    constexpr const char* modeDisplayNames[] =
    {
        "MCP", "Logic", "HUI", "User Defined (MCP)", "Nuendo", "Samplitude",
        "Ableton Live", "Reaper", "Studio One", "Reason", "Bitwig"
    };

    // The article each name takes as it is read aloud: "an MCP" (em-see-pee), "a HUI" (hoo-ee).
    constexpr const char* modeArticles[] =
    {
        "an", "a", "a", "a", "a", "a", "an", "a", "a", "a", "a"
    };

    // A display name added without its article stops the build here, instead of letting
    // modeDisplayNameWithArticle read past the end.
    static_assert (std::size (modeArticles) == std::size (modeDisplayNames));

    // The bound for all three arrays, 11 at present. A mode that isSupportedMode turns down can
    // still have a name, but has no table of its own.
    constexpr int numModes = (int) std::size (modeKeys);

    // The MCP defaults of the surface, by record index (id - 1): {type nibble, status byte, data byte}.
    constexpr MessageRecord factoryRecords[numControls] =
    {
        {  9, 0x90,   0 }, {  9, 0x90,   1 }, {  9, 0x90,   2 }, {  9, 0x90,   3 },  // ids 1-4
        {  9, 0x90,   4 }, {  9, 0x90,   5 }, {  9, 0x90,   6 }, {  9, 0x90,   7 },  // ids 5-8
        {  9, 0x90,   8 }, {  9, 0x90,   9 }, {  9, 0x90,  10 }, {  9, 0x90,  11 },  // ids 9-12
        {  9, 0x90,  12 }, {  9, 0x90,  13 }, {  9, 0x90,  14 }, {  9, 0x90,  15 },  // ids 13-16
        {  9, 0x90,  16 }, {  9, 0x90,  17 }, {  9, 0x90,  18 }, {  9, 0x90,  19 },  // ids 17-20
        {  9, 0x90,  20 }, {  9, 0x90,  21 }, {  9, 0x90,  22 }, {  9, 0x90,  23 },  // ids 21-24
        {  9, 0x90,  24 }, {  9, 0x90,  25 }, {  9, 0x90,  26 }, {  9, 0x90,  27 },  // ids 25-28
        {  9, 0x90,  28 }, {  9, 0x90,  29 }, {  9, 0x90,  30 }, {  9, 0x90,  31 },  // ids 29-32
        {  9, 0x90,  32 }, {  9, 0x90,  33 }, {  9, 0x90,  34 }, {  9, 0x90,  35 },  // ids 33-36
        {  9, 0x90,  36 }, {  9, 0x90,  37 }, {  9, 0x90,  38 }, {  9, 0x90,  39 },  // ids 37-40
        {  9, 0x90,  52 }, {  9, 0x90,  53 }, {  9, 0x90,  88 }, {  9, 0x90,  90 },  // ids 41-44
        {  9, 0x90,  51 }, {  9, 0x90,   0 }, {  9, 0x90,  54 }, {  9, 0x90,  55 },  // ids 45-48
        {  9, 0x90,  56 }, {  9, 0x90,  57 }, {  9, 0x90,  58 }, {  9, 0x90,  59 },  // ids 49-52
        {  9, 0x90,  60 }, {  9, 0x90,  61 }, {  9, 0x90,  40 }, {  9, 0x90,  41 },  // ids 53-56
        {  9, 0x90,  42 }, {  9, 0x90,  43 }, {  9, 0x90,  44 }, {  9, 0x90,  45 },  // ids 57-60
        {  9, 0x90,  74 }, {  9, 0x90,  75 }, {  9, 0x90,  76 }, {  9, 0x90,  77 },  // ids 61-64
        {  9, 0x90,  78 }, {  9, 0x90,  79 }, {  9, 0x90,  70 }, {  9, 0x90,  71 },  // ids 65-68
        {  9, 0x90,  80 }, {  9, 0x90,  81 }, {  9, 0x90,  72 }, {  9, 0x90,  73 },  // ids 69-72
        {  9, 0x90,  82 }, {  9, 0x90,  83 }, {  9, 0x90,   0 }, {  9, 0x90,  50 },  // ids 73-76
        {  9, 0x90,  84 }, {  9, 0x90,  85 }, {  9, 0x90,  46 }, {  9, 0x90,  47 },  // ids 77-80
        {  9, 0x90,  48 }, {  9, 0x90,  49 }, {  9, 0x90,  91 }, {  9, 0x90,  92 },  // ids 81-84
        {  9, 0x90,  86 }, {  9, 0x90,  93 }, {  9, 0x90,  94 }, {  9, 0x90,  95 },  // ids 85-88
        {  9, 0x90, 101 }, {  9, 0x90,  96 }, {  9, 0x90,  98 }, {  9, 0x90, 100 },  // ids 89-92
        {  9, 0x90,  99 }, {  9, 0x90,  97 }, { 11, 0xB0,  16 }, { 11, 0xB0,  17 },  // ids 93-96
        { 11, 0xB0,  18 }, { 11, 0xB0,  19 }, { 11, 0xB0,  20 }, { 11, 0xB0,  21 },  // ids 97-100
        { 11, 0xB0,  22 }, { 11, 0xB0,  23 }, { 11, 0xB0,  60 }, { 14, 0xE0,   0 },  // ids 101-104
        { 14, 0xE1,   0 }, { 14, 0xE2,   0 }, { 14, 0xE3,   0 }, { 14, 0xE4,   0 },  // ids 105-108
        { 14, 0xE5,   0 }, { 14, 0xE6,   0 }, { 14, 0xE7,   0 }, { 14, 0xE8,   0 },  // ids 109-112
        {  9, 0x90, 102 }, {  9, 0x90, 103 },  // ids 113-114
    };

    // HUI keeps Note on channel 1 for the first 54 controls and empty records after them; only data bytes change.
    constexpr int huiNoteRecords = 54;

    // Indexed by the function number that the HUI assignments below use as their value. Entries
    // have to stay at their places: huiButtonDefaults, the HUI lists and the + 19 in defaultValue
    // all refer to them by number. Numbers 113 to 127 are blank so that each data byte has an
    // entry.
    constexpr const char* huiFunctionNames[128] =
    {
        "Vol.1", "Vol.2", "Vol.3", "Vol.4",  // 0-3
        "Vol.5", "Vol.6", "Vol.7", "Vol.8",  // 4-7
        "Vol.M", "Pan.1", "Pan.2", "Pan.3",  // 8-11
        "Pan.4", "Pan.5", "Pan.6", "Pan.7",  // 12-15
        "Pan.8", "Tape Tspt?", "(nil)", "REC.1",  // 16-19
        "REC.2", "REC.3", "REC.4", "REC.5",  // 20-23
        "REC.6", "REC.7", "REC.8", "SOLO.1",  // 24-27
        "SOLO.2", "SOLO.3", "SOLO.4", "SOLO.5",  // 28-31
        "SOLO.6", "SOLO.7", "SOLO.8", "MUTE.1",  // 32-35
        "MUTE.2", "MUTE.3", "MUTE.4", "MUTE.5",  // 36-39
        "MUTE.6", "MUTE.7", "MUTE.8", "SEL.1",  // 40-43
        "SEL.2", "SEL.3", "SEL.4", "SEL.5",  // 44-47
        "SEL.6", "SEL.7", "SEL.8", "Mon1",  // 48-51
        "Mon2", "Mon3", "Mon4", "Mon5",  // 52-55
        "Mon6", "Mon7", "Mon8", "Cmd/Alt",  // 56-59
        "Shift", "Ctrl", "Option", "Alt",  // 60-63
        "Suspend", "?Read", "?Write", "?Touch",  // 64-67
        "?Latch", "?Trim", "?Off", "Assign",  // 68-71
        "Cancel", "Pan", "Plugin?", "Plugin Assign",  // 72-75
        "Compare", "Bypass", "Mix?", "Send A",  // 76-79
        "Send B", "Send C", "Send D", "Send E",  // 80-83
        "Edit", "IN", "OUT", "Punch",  // 84-87
        "Save", "Undo", "Enter", "Input",  // 88-91
        "Output", "Lock", "Flip", "Transpt",  // 92-95
        "MemLock", "<<8", "8>>", "1<",  // 96-99
        ">1", "Rewind", "FastFwd", "Loop",  // 100-103
        "Stop", "Play", "Record", "Down?",  // 104-107
        "Left?", "Zoom?", "Right?", "Up?",  // 108-111
        "Scrub?", "", "", "",  // 112-115
        "", "", "", "",  // 116-119
        "", "", "", "",  // 120-123
        "", "", "", "",  // 124-127
    };

    // Indexed by note number. An empty entry is a note without a name, as 62 to 69 are;
    // buttonLabel then returns empty text, the same as for a note out of range. Modes other than
    // Logic and User Defined, HUI included, get this array from buttonLabel.
    constexpr const char* mcpButtonLabels[128] =
    {
        "REC.1", "REC.2", "REC.3", "REC.4",  // 0-3
        "REC.5", "REC.6", "REC.7", "REC.8",  // 4-7
        "SOLO.1", "SOLO.2", "SOLO.3", "SOLO.4",  // 8-11
        "SOLO.5", "SOLO.6", "SOLO.7", "SOLO.8",  // 12-15
        "MUTE.1", "MUTE.2", "MUTE.3", "MUTE.4",  // 16-19
        "MUTE.5", "MUTE.6", "MUTE.7", "MUTE.8",  // 20-23
        "SEL.1", "SEL.2", "SEL.3", "SEL.4",  // 24-27
        "SEL.5", "SEL.6", "SEL.7", "SEL.8",  // 28-31
        "Mon1", "Mon2", "Mon3", "Mon4",  // 32-35
        "Mon5", "Mon6", "Mon7", "Mon8",  // 36-39
        "Page<<", "Page>>", "Pan", "Ins",  // 40-43
        "EQ", "FX-Send", "<<8", "8>>",  // 44-47
        "1<", ">1", "Flip", "Edit",  // 48-51
        "Name/Value", "SMPTE/Beats", "F1", "F2",  // 52-55
        "F3", "F4", "F5", "F6",  // 56-59
        "F7", "F8", "", "",  // 60-63
        "", "", "", "",  // 64-67
        "", "", "Undo", "Redo",  // 68-71
        "Save", "Revert", "Read", "Write",  // 72-75
        "Sends", "Project", "Mixer", "Motors",  // 76-79
        "VSTi", "Master", "Solo", "Shift",  // 80-83
        "Trnspt<", "Trnspt>", "Loop", "Punch",  // 84-87
        "Prev", "Add", "Next", "Rewind",  // 88-91
        "FastFwd", "Stop", "Play", "Record",  // 92-95
        "Up", "Down", "Left", "Right",  // 96-99
        "Zoom", "Scrub", "User A", "User B",  // 100-103
        "Touch.1", "Touch.2", "Touch.3", "Touch.4",  // 104-107
        "Touch.5", "Touch.6", "Touch.7", "Touch.8",  // 108-111
        "Touch.M", "SMPTE LED", "Beats LED", "",  // 112-115
        "", "", "", "",  // 116-119
        "", "", "", "",  // 120-123
        "", "", "", "",  // 124-127
    };

    // Notes 0 to 39 and 91 to 112 are named as in the MCP array. Between them many differ, so one
    // message can read differently by mode: note 80 is "VSTi" there and "Save" here.
    constexpr const char* logicButtonLabels[128] =
    {
        "REC.1", "REC.2", "REC.3", "REC.4",  // 0-3
        "REC.5", "REC.6", "REC.7", "REC.8",  // 4-7
        "SOLO.1", "SOLO.2", "SOLO.3", "SOLO.4",  // 8-11
        "SOLO.5", "SOLO.6", "SOLO.7", "SOLO.8",  // 12-15
        "MUTE.1", "MUTE.2", "MUTE.3", "MUTE.4",  // 16-19
        "MUTE.5", "MUTE.6", "MUTE.7", "MUTE.8",  // 20-23
        "SEL.1", "SEL.2", "SEL.3", "SEL.4",  // 24-27
        "SEL.5", "SEL.6", "SEL.7", "SEL.8",  // 28-31
        "Mon1", "Mon2", "Mon3", "Mon4",  // 32-35
        "Mon5", "Mon6", "Mon7", "Mon8",  // 36-39
        "Track", "Send", "Pan/ Surround", "Plug-in",  // 40-43
        "EQ", "Inst.", "<<8", "8>>",  // 44-47
        "1<", ">1", "Flip", "Global View",  // 48-51
        "Name/ Value", "SMPTE /Beats", "F1", "F2",  // 52-55
        "F3", "F4", "F5", "F6",  // 56-59
        "F7", "F8", "MIDI Tracks", "Inputs",  // 60-63
        "Audio Tracks", "Audio Inst", "Aux", "Busses",  // 64-67
        "Outputs", "User", "Shift", "Option",  // 68-71
        "Ctrl", "Cmd/Alt", "Read /Off", "Write",  // 72-75
        "Trim", "Touch", "Latch", "Group",  // 76-79
        "Save", "Undo", "Cancel", "Enter",  // 80-83
        "Marker", "Nudge", "Cycle", "Drop",  // 84-87
        "Replace", "Click", "Solo", "Rewind",  // 88-91
        "FastFwd", "Stop", "Play", "Record",  // 92-95
        "Up", "Down", "Left", "Right",  // 96-99
        "Zoom", "Scrub", "User A", "User B",  // 100-103
        "Touch.1", "Touch.2", "Touch.3", "Touch.4",  // 104-107
        "Touch.5", "Touch.6", "Touch.7", "Touch.8",  // 108-111
        "Touch.M", "", "", "",  // 112-115
        "", "", "", "",  // 116-119
        "", "", "", "",  // 120-123
        "", "", "", "",  // 124-127
    };

    // The MCP labels with 73, 76, 77 and 82 left blank and 79 spelt "Motor". A label changed in
    // the MCP array has to be changed here too if both modes are to show it.
    constexpr const char* userDefinedButtonLabels[128] =
    {
        "REC.1", "REC.2", "REC.3", "REC.4",  // 0-3
        "REC.5", "REC.6", "REC.7", "REC.8",  // 4-7
        "SOLO.1", "SOLO.2", "SOLO.3", "SOLO.4",  // 8-11
        "SOLO.5", "SOLO.6", "SOLO.7", "SOLO.8",  // 12-15
        "MUTE.1", "MUTE.2", "MUTE.3", "MUTE.4",  // 16-19
        "MUTE.5", "MUTE.6", "MUTE.7", "MUTE.8",  // 20-23
        "SEL.1", "SEL.2", "SEL.3", "SEL.4",  // 24-27
        "SEL.5", "SEL.6", "SEL.7", "SEL.8",  // 28-31
        "Mon1", "Mon2", "Mon3", "Mon4",  // 32-35
        "Mon5", "Mon6", "Mon7", "Mon8",  // 36-39
        "Page<<", "Page>>", "Pan", "Ins",  // 40-43
        "EQ", "FX-Send", "<<8", "8>>",  // 44-47
        "1<", ">1", "Flip", "Edit",  // 48-51
        "Name/Value", "SMPTE/Beats", "F1", "F2",  // 52-55
        "F3", "F4", "F5", "F6",  // 56-59
        "F7", "F8", "", "",  // 60-63
        "", "", "", "",  // 64-67
        "", "", "Undo", "Redo",  // 68-71
        "Save", "", "Read", "Write",  // 72-75
        "", "", "Mixer", "Motor",  // 76-79
        "VSTi", "Master", "", "Shift",  // 80-83
        "Trnspt<", "Trnspt>", "Loop", "Punch",  // 84-87
        "Prev", "Add", "Next", "Rewind",  // 88-91
        "FastFwd", "Stop", "Play", "Record",  // 92-95
        "Up", "Down", "Left", "Right",  // 96-99
        "Zoom", "Scrub", "User A", "User B",  // 100-103
        "Touch.1", "Touch.2", "Touch.3", "Touch.4",  // 104-107
        "Touch.5", "Touch.6", "Touch.7", "Touch.8",  // 108-111
        "Touch.M", "SMPTE LED", "Beats LED", "",  // 112-115
        "", "", "", "",  // 116-119
        "", "", "", "",  // 120-123
        "", "", "", "",  // 124-127
    };

    // HUI defaults of buttons at positions 40-95 (functions of the transport and function block).
    constexpr int huiButtonDefaults[] =
    {
        59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74,     // positions 40-55
        75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90,     // positions 56-71
        91, 92, 93, 94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106,  // positions 72-87
        112, 111, 108, 109, 110, 107, 18, 1                                 // positions 88-95
    };

    // Positions below this one need no list: defaultValue adds 19 to them, which gives "REC.1" for
    // 0 and "Mon8" for 39.
    constexpr int firstHuiListedButton = 40;
    // defaultValue subtracts firstHuiListedButton and indexes with the result, so the list has to
    // cover positions 40 to 95 without a gap, 56 entries.
    static_assert (std::size (huiButtonDefaults) == 96 - firstHuiListedButton);

    // The pedals (positions 112, 113) have no entry in the list above; they default to "(nil)".
    constexpr int huiPedalDefault = 18;

    // Assignment lists of the kinds other than buttons, by list position.
    struct Assignment
    {
        // What is chosen, not where it stands in the list: a controller number or data byte in the
        // MCP lists, a function number in the HUI ones. Values may repeat, as the eight zeros of
        // the MCP faders do.
        int value;
        const char* label;   // nullptr: the HUI function's name of the value
    };

    // The same controllers in the same order as the factory records of ids 95 to 102. defaultValue
    // picks by position, so the order matters.
    constexpr Assignment mcpKnobAssignments[] =
    {
        { 16, "Pan.1" }, { 17, "Pan.2" }, { 18, "Pan.3" }, { 19, "Pan.4" },
        { 20, "Pan.5" }, { 21, "Pan.6" }, { 22, "Pan.7" }, { 23, "Pan.8" }
    };

    constexpr Assignment mcpJogWheelAssignments[] = { { 60, "Tape Tspt" } };

    // A "Vol" entry is the data byte of a pitch-bend message (0); "Pan" of strip n is its knob's controller.
    constexpr Assignment mcpFaderAssignments[] =
    {
        { 0, "Vol.1" }, { 0, "Vol.2" }, { 0, "Vol.3" }, { 0, "Vol.4" },
        { 0, "Vol.5" }, { 0, "Vol.6" }, { 0, "Vol.7" }, { 0, "Vol.8" },
        { 16, "Pan.1" }, { 17, "Pan.2" }, { 18, "Pan.3" }, { 19, "Pan.4" },
        { 20, "Pan.5" }, { 21, "Pan.6" }, { 22, "Pan.7" }, { 23, "Pan.8" }
    };

    // The second entry gives the master fader the jog wheel's controller, 60.
    constexpr Assignment mcpMasterFaderAssignments[] = { { 0, "Vol.M" }, { 60, "Tape Tspt" } };

    // Without labels of their own these are named from huiFunctionNames by assignmentLabel: value
    // 9 reads "Pan.1".
    constexpr Assignment huiKnobAssignments[] =
    {
        { 9, nullptr }, { 10, nullptr }, { 11, nullptr }, { 12, nullptr },
        { 13, nullptr }, { 14, nullptr }, { 15, nullptr }, { 16, nullptr }
    };

    constexpr Assignment huiJogWheelAssignments[] = { { 17, nullptr } };

    // Function 8, the master's volume, is left out, so index and value part halfway: index 7 is
    // value 7, but index 8 is value 9.
    constexpr Assignment huiFaderAssignments[] =
    {
        { 0, nullptr }, { 1, nullptr }, { 2, nullptr }, { 3, nullptr },
        { 4, nullptr }, { 5, nullptr }, { 6, nullptr }, { 7, nullptr },
        { 9, nullptr }, { 10, nullptr }, { 11, nullptr }, { 12, nullptr },
        { 13, nullptr }, { 14, nullptr }, { 15, nullptr }, { 16, nullptr }
    };

    constexpr Assignment huiMasterFaderAssignments[] = { { 8, nullptr }, { 17, nullptr } };

    // HUI buttons choose among the functions from "(nil)" to "Scrub?".
    constexpr int firstHuiButtonFunction = 18;
    // Functions 18 to 112 with both ends counted: 112 - 18 + 1 = 95. Index 0 is therefore "(nil)"
    // and index 94 is "Scrub?".
    constexpr int numHuiButtonFunctions = 95;

    // Points into one of the constant arrays above and owns nothing, so it can be copied and
    // returned by value.
    struct AssignmentList
    {
        const Assignment* entries;
        int count;
    };

    // Takes the array by reference so that n is deduced from it; the count then follows when
    // entries are added to a list.
    template <size_t n>
    constexpr AssignmentList listOf (const Assignment (&entries)[n])
    {
        return { entries, (int) n };
    }

    // Buttons are computed (below); this gives the lists of the other kinds.
    AssignmentList assignmentList (int mode, ControlKind kind)
    {
        // Any mode other than HUI gets the MCP lists, even one without a table of its own.
        const auto hui = isHuiMode (mode);

        switch (kind)
        {
            case ControlKind::knob:         return hui ? listOf (huiKnobAssignments)        : listOf (mcpKnobAssignments);
            case ControlKind::jogWheel:     return hui ? listOf (huiJogWheelAssignments)    : listOf (mcpJogWheelAssignments);
            case ControlKind::fader:        return hui ? listOf (huiFaderAssignments)       : listOf (mcpFaderAssignments);
            case ControlKind::masterFader:  return hui ? listOf (huiMasterFaderAssignments) : listOf (mcpMasterFaderAssignments);
            case ControlKind::button:
            // The entries are null here, so callers have to deal with buttons before they index,
            // as assignmentValue and assignmentLabel do.
            default:                        return { nullptr, 0 };
        }
    }

    // The range of a MIDI data byte, 0 to 127, and also of the 128-entry label arrays, so the one
    // test guards both writing a record and looking up a name.
    bool isDataByte (int value)
    {
        return value >= 0 && value < 128;
    }

    constexpr MessageTable makeTable (const MessageRecord (&records)[numControls])
    {
        MessageTable t {};

        for (int i = 0; i < numControls; ++i)
            t[(size_t) i] = records[i];

        return t;
    }

    constexpr MessageTable makeHuiTable()
    {
        // All records start zeroed and those from index 54 on are left that way; for them
        // tableType gives 0 and tableChannel gives 1.
        MessageTable t {};

        for (int i = 0; i < huiNoteRecords; ++i)
            t[(size_t) i] = MessageRecord { MessageType::note, 0x90, 0 };

        return t;
    }

    // The MCP, Logic and User Defined tables start as copies of this constant, and resetMcpTables
    // copies it into them again.
    constexpr MessageTable factoryTable = makeTable (factoryRecords);

    // One working table per supported mode, shared by the whole process, indexed by mode value.
    MessageTable workingTables[numSupportedModes] = { factoryTable, factoryTable, makeHuiTable(), factoryTable };

    // The table getters and setters find their record here. An id without a record gives nullptr,
    // which they have to test. A mode without a table is no failure, since workingTable falls back
    // to the MCP table. The pointer leads into the shared table, so a write through it shows in
    // the next read of that mode.
    MessageRecord* recordOf (int mode, int id)
    {
        const auto index = recordIndex (id);
        return index < 0 ? nullptr : &workingTable (mode)[(size_t) index];
    }
}

juce::String modeKey (int mode)
{
    return (mode >= 0 && mode < numModes) ? juce::String (modeKeys[mode]) : juce::String();
}

juce::String modeDisplayName (int mode)
{
    return (mode >= 0 && mode < numModes) ? juce::String (modeDisplayNames[mode]) : juce::String();
}

juce::String modeDisplayNameWithArticle (int mode)
{
    // The article becomes a String first because two character pointers cannot be added. Mode 0
    // gives "an MCP".
    return (mode >= 0 && mode < numModes) ? juce::String (modeArticles[mode]) + " " + modeDisplayNames[mode] : juce::String();
}

// Case and spaces count in the comparison. The index of the matching key becomes the enum value,
// so the keys have to stand in the order of ControlMode.
ControlMode parseModeKey (const juce::String& text)
{
    for (int i = 0; i < numModes; ++i)
        if (text == modeKeys[i])
            return (ControlMode) i;

    // Text that matches no key, empty text included, gives this mode and not an error.
    return nuendoMode;
}

bool isHuiMode (int mode)
{
    return mode == huiMode;
}

// Supported means having a working table, as workingTable uses the mode as an index once this has
// passed it. The initialisers of workingTables therefore stand in the order of the mode values,
// HUI third.
bool isSupportedMode (int mode)
{
    return mode >= 0 && mode < numSupportedModes;
}

// The table setters do not ask this themselves: they would write a locked control, or a control of
// the MCP table, just the same.
bool isEditableControl (int mode, int id)
{
    return mode == userDefinedMode && recordIndex (id) >= 0 && ! isLockedControl (id);
}

const MessageTable& factoryMessageTable()
{
    return factoryTable;
}

// Gives the live table and not a copy, and writing through it passes by the checks of the setters.
// A mode out of range gets the MCP table, so a write made for such a mode changes what MCP holds.
MessageTable& workingTable (int mode)
{
    return workingTables[isSupportedMode (mode) ? mode : mcpMode];
}

int tableChannel (int mode, int id)
{
    auto* r = recordOf (mode, id);
    // The low nibble counts from 0 and the channel from 1: status 0xE8, the factory value of id
    // 112, is channel 9. An id without a record reads as channel 1.
    return r != nullptr ? (r->status & 0x0F) + 1 : 1;
}

int tableType (int mode, int id)
{
    auto* r = recordOf (mode, id);
    // 0 is none of the message types, so it stands for an unknown id as well as for an empty HUI
    // record.
    return r != nullptr ? r->type : 0;
}

int tableData (int mode, int id)
{
    auto* r = recordOf (mode, id);
    // 0 is a proper data byte too, so the result does not tell an unknown id from a control that
    // sends 0.
    return r != nullptr ? r->data : 0;
}

// The setters ignore values that do not fit their field rather than spill into the neighbouring nibble.
void setTableChannel (int mode, int id, int channel)
{
    // The range is tested before 1 is subtracted: channel 17 would become 16, which is a bit of
    // the type nibble.
    if (isHuiMode (mode) || channel < 1 || channel > 16)
        return;

    // The type nibble is kept: 0x90 set to channel 3 becomes 0x92.
    if (auto* r = recordOf (mode, id))
        r->status = (std::uint8_t) ((r->status & 0xF0) | (channel - 1));
}

void setTableType (int mode, int id, int typeNibble)
{
    if (isHuiMode (mode))
        return;

    // Other numbers that would fit the nibble, such as 8 or 10, leave the record as it was.
    if (typeNibble != MessageType::note && typeNibble != MessageType::cc
         && typeNibble != MessageType::program && typeNibble != MessageType::pitch)
        return;

    if (auto* r = recordOf (mode, id))
    {
        // Both places have to change together: tableType reads this field, and a status left as it
        // was would still carry the old type. The channel and the data byte are kept, so a record
        // with status 0x93 set to cc becomes type 11 and status 0xB3.
        r->type = (std::uint8_t) typeNibble;
        r->status = (std::uint8_t) ((typeNibble << 4) | (r->status & 0x0F));
    }
}

void setTableData (int mode, int id, int value)
{
    // Nothing is clamped: 128 leaves the old byte in place. Unlike the two setters above, this one
    // works in HUI as well.
    if (! isDataByte (value))
        return;

    if (auto* r = recordOf (mode, id))
        r->data = (std::uint8_t) value;
}

void resetMcpTables()
{
    // The HUI table is left out and keeps its data bytes. The tables are overwritten in place, so
    // a reference taken from workingTable stays valid and shows the factory records afterwards.
    workingTables[mcpMode] = factoryTable;
    workingTables[logicMode] = factoryTable;
    workingTables[userDefinedMode] = factoryTable;
}

int defaultValue (int mode, int id)
{
    const auto position = positionOfControl (id);

    // An unknown id gets 0, which is a real default for other controls, so the result does not
    // reveal it.
    if (position < 0)
        return 0;

    const auto kind = kindOfControl (id);

    // Takes the entry at the control's position in the list of its kind: knob position 2 gives 18
    // in MCP and 11 in HUI. A position past the end of the list gives -1.
    if (kind != ControlKind::button)
        return assignmentValue (mode, kind, position);

    if (isHuiMode (mode))
    {
        if (position < firstHuiListedButton)
            return position + 19;

        // This has to come before the list is indexed: position 112 would ask for entry 72 of 56.
        if (isPedalControl (id))
            return huiPedalDefault;

        // Position 40 takes entry 0, function 59 or "Cmd/Alt"; position 87 takes entry 47,
        // function 106 or "Record".
        return huiButtonDefaults[position - firstHuiListedButton];
    }

    // The factory notes stop following the position at 40, so from there the byte comes from the
    // mode's working table. It is the byte held there now, edits included.
    return position < 40 ? position : tableData (mode, id);
}

int messageChoiceCount (int mode, ControlKind kind)
{
    // Outside HUI all kinds are offered every data byte, where assignmentCount would give a knob
    // only 8.
    return isHuiMode (mode) ? assignmentCount (mode, kind) : 128;
}

int messageChoiceValue (int mode, ControlKind kind, int i)
{
    if (isHuiMode (mode))
        return assignmentValue (mode, kind, i);

    return isDataByte (i) ? i : -1;
}

juce::String messageChoiceLabel (int mode, ControlKind kind, int i, int typeNibble)
{
    if (isHuiMode (mode))
    {
        const auto value = assignmentValue (mode, kind, i);
        return value < 0 ? juce::String() : huiFunctionName (value);
    }

    if (! isDataByte (i))
        return {};

    const auto typeIndex = messageTypeIndex (kind, typeNibble);

    // A button's note is followed by the mode's label for it, so the text for note 94 ends in
    // "Play". The labels are indexed by note, so they would be wrong for any other message type,
    // which goes to genericName instead.
    if (kind == ControlKind::button && typeIndex == 0)
        return noteName (i) + "  " + buttonLabel (mode, i);

    return genericName (kind, typeIndex, i);
}

// Searches by value because index and value differ in HUI: a button's function 19 stands at index
// 1. A value the kind is not offered gives -1, such as function 8 for a HUI fader.
int messageChoiceIndex (int mode, ControlKind kind, int value)
{
    for (int i = 0; i < messageChoiceCount (mode, kind); ++i)
        if (messageChoiceValue (mode, kind, i) == value)
            return i;

    return -1;
}

// Buttons have no array to measure, so their count is set here and assignmentValue computes their
// values to match.
int assignmentCount (int mode, ControlKind kind)
{
    if (kind == ControlKind::button)
        return isHuiMode (mode) ? numHuiButtonFunctions : 128;

    return assignmentList (mode, kind).count;
}

int assignmentValue (int mode, ControlKind kind, int i)
{
    // This one test covers the arrays and the computed button values. -1 can mean failure because
    // no list holds a negative value.
    if (i < 0 || i >= assignmentCount (mode, kind))
        return -1;

    if (kind == ControlKind::button)
        return isHuiMode (mode) ? firstHuiButtonFunction + i : i;

    return assignmentList (mode, kind).entries[i].value;
}

juce::String assignmentLabel (int mode, ControlKind kind, int i)
{
    if (i < 0 || i >= assignmentCount (mode, kind))
        return {};

    if (kind == ControlKind::button)
        return isHuiMode (mode) ? huiFunctionName (assignmentValue (mode, kind, i)) : buttonLabel (mode, i);

    // Buttons have returned already and i is in range, so entries is not null here.
    const auto& entry = assignmentList (mode, kind).entries[i];
    return entry.label != nullptr ? juce::String (entry.label) : huiFunctionName (entry.value);
}

// The first match wins. An MCP fader's value 0 gives index 0, "Vol.1", whichever strip it belongs
// to, while 18 occurs once and gives index 10, "Pan.3".
int assignmentIndex (int mode, ControlKind kind, int value)
{
    for (int i = 0; i < assignmentCount (mode, kind); ++i)
        if (assignmentValue (mode, kind, i) == value)
            return i;

    return -1;
}

juce::String buttonLabel (int mode, int note)
{
    // Tested before the switch because each of the arrays is indexed with the note directly.
    if (! isDataByte (note))
        return {};

    switch (mode)
    {
        case logicMode:        return logicButtonLabels[note];
        case userDefinedMode:  return userDefinedButtonLabels[note];
        default:               return mcpButtonLabels[note];
    }
}

juce::String huiFunctionName (int index)
{
    // Empty text comes back for the blank entries 113 to 127 as well as for a number out of range;
    // 18 gives the visible text "(nil)".
    return isDataByte (index) ? juce::String (huiFunctionNames[index]) : juce::String();
}

} // namespace omro
