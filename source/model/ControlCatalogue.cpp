/*
 * Describes the fixed surface: which ids exist, what kind each control is, which message types a
 * kind may send, and the names shown for notes and controllers. Ids count from 1 and record
 * indexes from 0. Message types appear as status nibbles, as rows of the name table, as indexes
 * into one kind's choices, and as text indexes; the functions here convert between them. Apart
 * from recordIndex and positionOfControl, which give -1, lookups answer unknown input with a
 * default or an empty text.
 */
#include "model/ControlCatalogue.h"

namespace omro
{

namespace
{
    // A run of consecutive ids of one kind; both ends belong to it.
    struct KindRange
    {
        ControlKind kind;
        int firstId, lastId;
    };

    // Tested in this order; a button's position is its record index, so the pedals sit at 112 and 113.
    constexpr KindRange kindRanges[] =
    {
        { ControlKind::button,      1,   94 },
        { ControlKind::button,      113, 114 },
        { ControlKind::knob,        95,  102 },
        { ControlKind::jogWheel,    103, 103 },
        { ControlKind::fader,       104, 111 },
        { ControlKind::masterFader, 112, 112 }
    };

    // Indexed by the value of ControlKind, so the order must follow the enum.
    constexpr const char* kindTexts[] = { "button", "knob", "jog-wheel", "fader", "master-fader" };

    // Ids, not record indexes; isEditableControl refuses them even in the user-defined mode.
    constexpr int lockedControls[] = { 43, 44, 45, 46, 75 };

    // Display names of the four message types, followed in the same order by their status nibbles.
    constexpr const char messageTypeNames[4][20] = { "Note", "CC", "Program", "Pitch" };
    constexpr int messageTypeNibbles[4] = { MessageType::note, MessageType::cc, MessageType::program, MessageType::pitch };

    // The document's type vocabulary: "note", "cc", "pitch", "program" read back as these nibbles.
    constexpr int typeTextNibbles[4] = { MessageType::note, MessageType::cc, MessageType::pitch, MessageType::program };

    // Pitch classes; one without a sharp carries a leading blank so that names line up.
    constexpr const char* pitchClassNames[12] = { " C", "C#", " D", "D#", " E", " F", "F#", " G", "G#", " A", "A#", " B" };

    // Indexed by controller number; "--" marks one without a name, so that each data byte has a
    // text.
    constexpr const char* ccNameTable[128] =
    {
        "Bank MSB*(GS)", "Modulation(GM)", "Breath", "--",  // 0-3
        "Foot Pedal", "Portamento Time(GM)", "Data Entry MSB(GM)", "Volume*(GM)",  // 4-7
        "Balance(GM)", "--", "Pan(GM)", "Expression*(GM)",  // 8-11
        "--", "--", "--", "--",  // 12-15
        "Gp Control #1", "Gp Control #2", "Gp Control #3", "Gp Control #4",  // 16-19
        "Gp Control #5", "Gp Control #6", "Gp Control #7", "Gp Control #8",  // 20-23
        "--", "--", "--", "--",  // 24-27
        "--", "--", "--", "--",  // 28-31
        "--", "--", "--", "--",  // 32-35
        "--", "--", "Data Entry LSB", "--",  // 36-39
        "--", "--", "--", "--",  // 40-43
        "--", "--", "--", "--",  // 44-47
        "--", "--", "--", "--",  // 48-51
        "--", "--", "--", "--",  // 52-55
        "--", "--", "--", "--",  // 56-59
        "--", "--", "--", "--",  // 60-63
        "Hold Pedal #1*(GM)", "Portamento(Gs)", "Sostenuto(Gs)", "Soft Pedal(Gs)",  // 64-67
        "Legato Pedal", "Hold Pedal #2", "Sound Variation", "Sound Timbre",  // 68-71
        "Sound Release Time", "Sound Attack Time", "Sound Brightness", "Sound Control #6",  // 72-75
        "Sound Control #7", "Sound Control #8", "Sound Control #9", "Sound Control #10",  // 76-79
        "GP Control #5", "GP Control #6", "GP Control #7", "GP Control #8",  // 80-83
        "Portamento Control(GS)", "--", "--", "--",  // 84-87
        "--", "--", "--", "Reverb Level(GS)",  // 88-91
        "Tremolo Depth", "Chorus Level(GS)", "Celeste Depth", "Phaser Depth",  // 92-95
        "Data Increment", "Data Decrement", "Non-RPN*Param LSB(GS)", "Non-RPN*Param MSB(GS)",  // 96-99
        "RPN*Parameter LSB(GM)", "RPN*Parameter MSB(GM)", "--", "--",  // 100-103
        "--", "--", "--", "--",  // 104-107
        "--", "--", "--", "--",  // 108-111
        "--", "--", "--", "--",  // 112-115
        "--", "--", "--", "--",  // 116-119
        "All Sound Off*(GS)", "Reset All Contorllers(GM)", "Local On/Off", "All Notes Off*(GM)",  // 120-123
        "Omni Mode Off", "Omni Mode On", "Mono Mode On", "Poly Mode On",  // 124-127
    };

    // An enum can hold a number outside its named values through a cast, so it is checked before
    // it indexes kindTexts.
    bool isRealKind (ControlKind kind)
    {
        const auto k = (int) kind;
        return k >= 0 && k < (int) std::size (kindTexts);
    }

    bool isDataByte (int data)
    {
        return data >= 0 && data < 128;
    }
}

int recordIndex (int id)
{
    // Ids 1 to 114 become 0 to 113; 0, 115 or a negative id gives -1, which callers test before
    // indexing a table.
    return (id >= 1 && id <= numControls) ? id - 1 : -1;
}

ControlKind kindOfControl (int id)
{
    for (auto& r : kindRanges)
        if (id >= r.firstId && id <= r.lastId)
            return r.kind;

    // An id outside every range counts as a button, so a caller that must know whether it exists
    // asks recordIndex.
    return ControlKind::button;
}

int positionOfControl (int id)
{
    // Buttons count over the whole surface and the other kinds from their own first id: 97 is knob
    // position 2, 104 fader position 0, and pedal 113 button position 112.
    for (auto& r : kindRanges)
        if (id >= r.firstId && id <= r.lastId)
            return r.kind == ControlKind::button ? id - 1 : id - r.firstId;

    return -1;
}

bool isButtonControl (int id)
{
    return (id >= 1 && id <= 94) || isPedalControl (id);
}

bool isPedalControl (int id)
{
    return id == 113 || id == 114;
}

bool isLockedControl (int id)
{
    for (auto locked : lockedControls)
        if (id == locked)
            return true;

    return false;
}

juce::String kindText (ControlKind kind)
{
    return isRealKind (kind) ? juce::String (kindTexts[(int) kind]) : juce::String();
}

ControlKind parseKindText (const juce::String& text)
{
    for (int i = 0; i < (int) std::size (kindTexts); ++i)
        if (text == kindTexts[i])
            return (ControlKind) i;

    // Unknown text reads as a button, the same default kindOfControl has.
    return ControlKind::button;
}

juce::String typeText (int typeNibble)
{
    switch (typeNibble)
    {
        case MessageType::note:     return "note";
        case MessageType::pitch:    return "pitch";
        case MessageType::program:  return "program";
        // CC shares the default with every unknown nibble, so the result is never empty.
        default:                    return "cc";
    }
}

// The index follows typeTextNibbles, where pitch is 2 and program 3. The rows of messageTypeNames
// have these two the other way round, so the indexes must not be mixed.
int parseTypeText (const juce::String& text)
{
    if (text == "note")   return 0;
    if (text == "cc")     return 1;
    if (text == "pitch")  return 2;
    if (text == "program") return 3;
    return 0;   // the empty text too: files written before Program had a text of its own load as Note
}

int typeNibbleForTextIndex (int typeIndex)
{
    return (typeIndex >= 0 && typeIndex < (int) std::size (typeTextNibbles)) ? typeTextNibbles[typeIndex]
                                                                             : MessageType::note;
}

// A button may send rows 0-2 (Note, CC, Program); every other kind rows 1 and 3 (CC, Pitch).
static int rowOfTypeIndex (ControlKind kind, int typeIndex)
{
    return kind == ControlKind::button ? typeIndex : 2 * typeIndex + 1;
}

int messageTypeCount (ControlKind kind)
{
    return kind == ControlKind::button ? 3 : 2;
}

int messageTypeIndex (ControlKind kind, int typeNibble)
{
    // The index counts only the types this kind offers: pitch is row 3 of the table but index 1
    // for a fader.
    for (int i = 0; i < messageTypeCount (kind); ++i)
        if (messageTypeNibbles[rowOfTypeIndex (kind, i)] == typeNibble)
            return i;

    // A type the kind doesn't offer also gives 0, so pitch on a button looks like Note here.
    return 0;
}

int messageTypeForIndex (ControlKind kind, int typeIndex)
{
    // An index out of range picks the kind's first type: Note for a button, CC for the rest.
    if (typeIndex < 0 || typeIndex >= messageTypeCount (kind))
        typeIndex = 0;

    return messageTypeNibbles[rowOfTypeIndex (kind, typeIndex)];
}

// Takes a row of the full table, not an index within a kind: "Pitch" is row 3.
juce::String messageTypeName (int row)
{
    return (row >= 0 && row < 4) ? juce::String (messageTypeNames[row]) : juce::String();
}

juce::String noteName (int note)
{
    if (! isDataByte (note))
        return {};

    // Octaves start at -1, so note 0 is " C(-1)"; for 61, 61 % 12 = 1 and 61 / 12 - 1 = 4 give
    // "C#(4)".
    return juce::String (pitchClassNames[note % 12]) + "(" + juce::String (note / 12 - 1) + ")";
}

juce::String ccName (int controller)
{
    return isDataByte (controller) ? juce::String (ccNameTable[controller]) : juce::String();
}

juce::String genericName (ControlKind kind, int typeIndex, int data)
{
    // Slot 0 names notes, slot 1 controllers, slot 2 is the empty table (Program, Pitch).
    const auto slot = kind == ControlKind::button ? typeIndex : typeIndex + 1;

    // The other kinds have no Note, so their indexes move up by one: a knob's index 0 lands on the
    // controller names and its index 1, pitch, on the empty slot.
    switch (slot)
    {
        case 0:  return noteName (data);
        case 1:  return ccName (data);
        default: return {};
    }
}

} // namespace omro
