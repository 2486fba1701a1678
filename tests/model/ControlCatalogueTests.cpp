/*
 * Pins down the lookups that turn a control id, a message type or a MIDI number into a kind, an
 * index or a text. The functions are called without any setup, and the expected values stand in
 * tables that each test walks through. Ids, type nibbles and texts that are not known have fixed
 * fallbacks, and these are tested beside the normal values. Types are numbered in more than one
 * way, so an index has meaning only for the function it belongs to.
 */
#include "model/ControlCatalogue.h"
#include <gtest/gtest.h>

using namespace omro;

namespace
{
    struct ControlCase
    {
        int id;
        ControlKind kind;
        // The position counts within a kind, the record index over all controls as id - 1: knob 95
        // has position 0 and record index 94. Buttons use id - 1 for both, even the pedals 113 and
        // 114, which come after the faders.
        int position, recordIndex;
        bool button, pedal, locked;
    };

    // The rows sit at the edges of the ranges, where an index that is off by one shows first. Ids
    // 0 and 115 lie just outside: they still count as kind button, but have no position or record
    // and are no button control.
    constexpr ControlCase controlCases[] =
    {
        { 0,   ControlKind::button,      -1,  -1,  false, false, false },
        { 1,   ControlKind::button,      0,   0,   true,  false, false },
        { 40,  ControlKind::button,      39,  39,  true,  false, false },
        { 42,  ControlKind::button,      41,  41,  true,  false, false },
        { 43,  ControlKind::button,      42,  42,  true,  false, true  },
        { 46,  ControlKind::button,      45,  45,  true,  false, true  },
        { 47,  ControlKind::button,      46,  46,  true,  false, false },
        { 75,  ControlKind::button,      74,  74,  true,  false, true  },
        { 94,  ControlKind::button,      93,  93,  true,  false, false },
        { 95,  ControlKind::knob,        0,   94,  false, false, false },
        { 102, ControlKind::knob,        7,   101, false, false, false },
        { 103, ControlKind::jogWheel,    0,   102, false, false, false },
        { 104, ControlKind::fader,       0,   103, false, false, false },
        { 111, ControlKind::fader,       7,   110, false, false, false },
        { 112, ControlKind::masterFader, 0,   111, false, false, false },
        { 113, ControlKind::button,      112, 112, true,  true,  false },
        { 114, ControlKind::button,      113, 113, true,  true,  false },
        { 115, ControlKind::button,      -1,  -1,  false, false, false },
    };
}

TEST (ControlCatalogue, KindPositionAndFlagsById)
{
    for (auto& c : controlCases)
    {
        SCOPED_TRACE (c.id);
        EXPECT_EQ (kindOfControl (c.id), c.kind);
        EXPECT_EQ (positionOfControl (c.id), c.position);
        EXPECT_EQ (recordIndex (c.id), c.recordIndex);
        EXPECT_EQ (isButtonControl (c.id), c.button);
        EXPECT_EQ (isPedalControl (c.id), c.pedal);
        EXPECT_EQ (isLockedControl (c.id), c.locked);
    }
}

TEST (ControlCatalogue, ExactlyFiveLockedControls)
{
    int locked = 0;

    // The range reaches past both ends of the valid ids, so an id wrongly locked outside 1 to 114
    // is counted too.
    for (int id = -5; id < 200; ++id)
        locked += isLockedControl (id) ? 1 : 0;

    EXPECT_EQ (locked, 5);
}

TEST (ControlCatalogue, KindTexts)
{
    const std::pair<ControlKind, const char*> texts[] =
    {
        { ControlKind::button, "button" }, { ControlKind::knob, "knob" }, { ControlKind::jogWheel, "jog-wheel" },
        { ControlKind::fader, "fader" }, { ControlKind::masterFader, "master-fader" }
    };

    // Each text has to work in both directions, since what kindText gives is read back by
    // parseKindText.
    for (auto& [kind, text] : texts)
    {
        EXPECT_EQ (kindText (kind), text);
        EXPECT_EQ (parseKindText (text), kind);
    }

    // Matching is exact; anything unknown is a button.
    for (auto* other : { "Fader", "slider", "", "knob ", "master fader" })
        EXPECT_EQ (parseKindText (other), ControlKind::button) << other;
}

TEST (ControlCatalogue, TypeTexts)
{
    // The key is the upper half of a MIDI status byte: 9 note on, 11 control change, 12 program
    // change, 14 pitch bend. Other values are written as cc.
    const std::pair<int, const char*> written[] =
    {
        { 9, "note" }, { 11, "cc" }, { 14, "pitch" }, { 12, "program" }, { 0, "cc" }, { 10, "cc" }, { 8, "cc" }
    };

    for (auto& [nibble, text] : written)
        EXPECT_EQ (typeText (nibble), text) << nibble;

    // The result is an index in the order note, cc, pitch, program, not a nibble. Unknown text
    // gives 0, which is note, whereas an unknown nibble is written as cc above. Case and trailing
    // spaces count.
    const std::pair<const char*, int> read[] =
    {
        { "note", 0 }, { "cc", 1 }, { "pitch", 2 }, { "program", 3 }, { "", 0 }, { "Note", 0 }, { "CC", 0 },
        { "Program", 0 }, { "pitch ", 0 }
    };

    for (auto& [text, index] : read)
        EXPECT_EQ (parseTypeText (text), index) << text;

    // Every type a control can send comes back as itself; the empty text of older files as Note.
    for (const auto nibble : { 9, 11, 12, 14 })
        EXPECT_EQ (typeNibbleForTextIndex (parseTypeText (typeText (nibble))), nibble) << nibble;

    EXPECT_EQ (typeNibbleForTextIndex (parseTypeText ({})), MessageType::note);
    // Index 3 is the last one, so 4 falls back to note.
    EXPECT_EQ (typeNibbleForTextIndex (4), MessageType::note);
}

TEST (ControlCatalogue, MessageTypesAKindMaySend)
{
    struct Case { ControlKind kind; int nibble, index; };
    // The index is the row in the list of types the kind may send: Note, CC, Program for a button,
    // CC, Pitch for the others. CC is therefore 1 on a button and 0 on a knob. A type the kind
    // cannot send gives row 0, as pitch does on a button.
    const Case indices[] =
    {
        { ControlKind::button, 9, 0 }, { ControlKind::button, 11, 1 }, { ControlKind::button, 12, 2 },
        { ControlKind::button, 14, 0 }, { ControlKind::fader, 9, 0 }, { ControlKind::knob, 11, 0 },
        { ControlKind::knob, 14, 1 }, { ControlKind::masterFader, 12, 0 }, { ControlKind::jogWheel, 14, 1 }
    };

    for (auto& c : indices)
        EXPECT_EQ (messageTypeIndex (c.kind, c.nibble), c.index) << (int) c.kind << " " << c.nibble;

    // The way back from a row to its nibble: row 1 is CC on a button but pitch bend on a knob.
    const Case nibbles[] =
    {
        { ControlKind::button, 9, 0 }, { ControlKind::button, 11, 1 }, { ControlKind::button, 12, 2 },
        { ControlKind::knob, 11, 0 }, { ControlKind::knob, 14, 1 }, { ControlKind::fader, 14, 1 },
        { ControlKind::masterFader, 11, 0 }
    };

    for (auto& c : nibbles)
        EXPECT_EQ (messageTypeForIndex (c.kind, c.index), c.nibble) << (int) c.kind << " " << c.index;

    // Program comes before Pitch here, the reverse of the order parseTypeText uses.
    const char* names[] = { "Note", "CC", "Program", "Pitch" };

    for (int row = 0; row < 4; ++row)
        EXPECT_EQ (messageTypeName (row), names[row]);

    EXPECT_EQ (messageTypeName (4), "");
}

TEST (ControlCatalogue, NoteNames)
{
    // The octave is note / 12 - 1, so 60 gives 4 and 127 gives 9. Naturals start with a space,
    // which makes them as wide as the sharps.
    const std::pair<int, const char*> cases[] =
    {
        { 0, " C(-1)" }, { 1, "C#(-1)" }, { 11, " B(-1)" }, { 12, " C(0)" }, { 60, " C(4)" },
        { 61, "C#(4)" }, { 70, "A#(4)" }, { 91, " G(6)" }, { 127, " G(9)" }
    };

    for (auto& [note, name] : cases)
        EXPECT_EQ (noteName (note), name) << note;
}

TEST (ControlCatalogue, ControllerNames)
{
    // Compared letter by letter, case included: 16 begins with Gp and 80 with GP.
    const std::pair<int, const char*> cases[] =
    {
        { 0, "Bank MSB*(GS)" }, { 1, "Modulation(GM)" }, { 3, "--" }, { 7, "Volume*(GM)" }, { 11, "Expression*(GM)" },
        { 16, "Gp Control #1" }, { 23, "Gp Control #8" }, { 24, "--" }, { 38, "Data Entry LSB" },
        { 64, "Hold Pedal #1*(GM)" }, { 65, "Portamento(Gs)" }, { 75, "Sound Control #6" }, { 79, "Sound Control #10" },
        { 80, "GP Control #5" }, { 83, "GP Control #8" }, { 84, "Portamento Control(GS)" }, { 90, "--" },
        { 98, "Non-RPN*Param LSB(GS)" }, { 101, "RPN*Parameter MSB(GM)" }, { 102, "--" }, { 119, "--" },
        { 121, "Reset All Contorllers(GM)" }, { 127, "Poly Mode On" }
    };

    for (auto& [cc, name] : cases)
        EXPECT_EQ (ccName (cc), name) << cc;

    // 59 named controllers; a shifted or missing entry changes this count or a name above.
    int unnamed = 0;

    for (int cc = 0; cc < 128; ++cc)
    {
        unnamed += ccName (cc) == "--" ? 1 : 0;
        EXPECT_LE (ccName (cc).length(), 39);
    }

    // 128 controllers less the 59 named ones.
    EXPECT_EQ (unnamed, 69);
}

TEST (ControlCatalogue, GenericNamesPickTheTableBySlot)
{
    // The slot follows the rows of messageTypeIndex: on a button 0 is a note, 1 a controller and 2
    // a program, which has no name.
    EXPECT_EQ (genericName (ControlKind::button, 0, 60), " C(4)");
    EXPECT_EQ (genericName (ControlKind::button, 1, 7), "Volume*(GM)");
    EXPECT_EQ (genericName (ControlKind::button, 2, 7), "");
    // On the other kinds slot 0 is already the controller and slot 1 pitch bend, which has no
    // names either.
    EXPECT_EQ (genericName (ControlKind::knob, 0, 16), "Gp Control #1");
    EXPECT_EQ (genericName (ControlKind::knob, 1, 16), "");
    EXPECT_EQ (genericName (ControlKind::fader, 0, 0), "Bank MSB*(GS)");
    EXPECT_EQ (genericName (ControlKind::masterFader, 1, 60), "");
}
