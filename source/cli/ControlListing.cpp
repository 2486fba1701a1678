/*
 * Reads the model's current map into rows of plain values, then turns rows into tab-separated
 * text, JSON or a list of differences. Only listControls touches the model; the other functions
 * work on the copied values, so a row taken before an edit can be compared with one taken after
 * it. Type words go through one table in both directions.
 */
#include "cli/ControlListing.h"
#include "model/SurfaceControls.h"
#include "model/ControlBinding.h"

namespace omro::cli
{

namespace
{
    struct TypeWord
    {
        int nibble;
        const char* word;
    };

    // Searched by typeWord and by parseTypeWord, so an entry added here is printed and accepted
    // alike.
    constexpr TypeWord typeWords[] {
        { MessageType::note, "note" }, { MessageType::cc, "cc" }, { MessageType::program, "program" }, { MessageType::pitch, "pitch" },
    };

    juce::String channelText (const ControlRow& row)
    {
        return row.hasTypeAndChannel ? juce::String (row.channel) : juce::String ("-");
    }

    juce::String rowTypeText (const ControlRow& row)
    {
        return row.hasTypeAndChannel ? row.type : juce::String ("-");
    }
}

// Kind and name are not compared: listControls derives both from the id.
bool ControlRow::showsTheSameAs (const ControlRow& other) const
{
    return id == other.id && hasTypeAndChannel == other.hasTypeAndChannel && type == other.type
        && channel == other.channel && value == other.value && caption == other.caption;
}

std::vector<ControlRow> listControls (ZentrolaProX& model, bool xsOnly)
{
    const auto mode = (int) model.getMode();
    const MappingTree map (model.getCurrentMap());

    // The caption is the one the editor's button shows, bound to each control in turn.
    ControlBinding binding;
    std::vector<ControlRow> rows;

    for (int id = 1; id <= numControls; ++id)
    {
        // Skipped ids leave gaps, so with xsOnly a row's index is not its id minus one; use
        // row.id.
        if (xsOnly && ! isOnXsSurface (id))
            continue;

        ControlRow row;
        row.id = id;
        row.kind = kindOfControl (id);
        row.name = surfaceName (id);
        // Type and channel are filled in below even in HUI, so whoever prints them must test this
        // flag first.
        row.hasTypeAndChannel = ! isHuiMode (mode);
        row.type = typeWord (tableType (mode, id));
        row.channel = tableChannel (mode, id);

        binding.setKind (row.kind);
        binding.attachToControl (map.findControl (id));
        // The one binding serves every pass, so value and caption are copied only after it is
        // attached to this id.
        row.value = binding.getDataValue();
        row.caption = binding.getCaption();

        rows.push_back (row);
    }

    return rows;
}

juce::String typeWord (int typeNibble)
{
    for (const auto& t : typeWords)
        if (t.nibble == typeNibble)
            return t.word;

    // Not reversible: parseTypeWord gives -1 for "-".
    return "-";
}

int parseTypeWord (const juce::String& word)
{
    // Blanks around the word are dropped, so " CC " matches cc; an empty word falls through to -1.
    for (const auto& t : typeWords)
        if (word.trim().equalsIgnoreCase (t.word))
            return t.nibble;

    return -1;
}

juce::String rowLine (const ControlRow& row)
{
    return juce::StringArray { juce::String (row.id), kindText (row.kind), row.name, rowTypeText (row), channelText (row),
                               juce::String (row.value), row.caption }
        .joinIntoString ("\t");
}

juce::var rowJson (const ControlRow& row)
{
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty ("id", row.id);
    object->setProperty ("kind", kindText (row.kind));
    object->setProperty ("name", row.name);
    // In HUI the property stays present with a null value, so each object has the same keys.
    object->setProperty ("type", row.hasTypeAndChannel ? juce::var (row.type) : juce::var());
    object->setProperty ("channel", row.hasTypeAndChannel ? juce::var (row.channel) : juce::var());
    object->setProperty ("value", row.value);
    // The editor pads note captions with a space to line them up on the button; a script has no use for it.
    object->setProperty ("caption", row.caption.trimStart());
    return juce::var (object.release());
}

// Works on the displayed text, so in HUI type and channel are "-" on both sides and add nothing.
// Going from channel 1, value 0 to channel 2, value 16 gives "channel: 1 -> 2; value: 0 -> 16",
// plus the caption if it changed.
juce::String describeDifferences (const ControlRow& before, const ControlRow& after)
{
    juce::StringArray changes;

    auto compare = [&] (const char* field, const juce::String& a, const juce::String& b)
    {
        if (a != b)
            changes.add (juce::String (field) + ": " + a + " -> " + b);
    };

    compare ("type", rowTypeText (before), rowTypeText (after));
    compare ("channel", channelText (before), channelText (after));
    compare ("value", juce::String (before.value), juce::String (after.value));
    // Quoted so that padding or an empty caption can be seen.
    compare ("caption", before.caption.quoted(), after.caption.quoted());
    return changes.joinIntoString ("; ");
}

} // namespace omro::cli
