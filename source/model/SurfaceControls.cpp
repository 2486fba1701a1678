/*
 * Translates control ids into the names on the surface and tells which ids a product has. Names
 * come from the strip rows first, then the key table, then a few single controls, and these id
 * ranges do not overlap.
 */
#include "model/SurfaceControls.h"

namespace omro
{

namespace
{
    // The names printed on the function, navigation and transport keys, ids 41 to 94 in order.
    constexpr const char* functionKeyNames[] {
        "Name/ Value", "SMPTE", "<<", ">>", "DAW", "", "View Selectr", "Track/ Clip", "Show/Hide Browser",
        "Show/Clip Detail", "", "", "", "", "I/O", "Pan", "Send", "Instrmt Rack", "Return Track", "",
        "Draw Mode", "Follow", "Punch In", "Punch Out", "", "Undo", "Prev", "Add", "Next", "",
        "Start", "End", "", "", "Lock", "Flip", "", "", "<<8", "8>>", "1<", ">1",
        "Rewind", "FastFwd", "Loop", "Stop", "Play", "Record", "Scrub", "Up", "Left", "Zoom", "Right", "Down",
    };

    constexpr int firstFunctionKey = 41;
    // 94 - 41 + 1 = 54 names. A name left out or added stops the build instead of shifting the
    // label of each later key.
    static_assert (std::size (functionKeyNames) == 94 - firstFunctionKey + 1);

    // The controls of the channel strips by their first id, each row numbered by strip.
    struct StripRow
    {
        int firstId;
        const char* name;
    };

    constexpr StripRow stripRows[] {
        { 1, "REC" }, { 9, "SOLO" }, { 17, "MUTE" }, { 25, "SEL" }, { 33, "Knob push" }, { 95, "Knob" }, { 104, "Fader" },
    };

    constexpr int stripsPerRow = 8;
}

juce::String surfaceName (int id)
{
    // Id 35 falls in the row starting at 33, and 35 - 33 + 1 = 3 gives "Knob push 3".
    for (const auto& row : stripRows)
        if (id >= row.firstId && id < row.firstId + stripsPerRow)
            return juce::String (row.name) + " " + juce::String (id - row.firstId + 1);

    if (id >= firstFunctionKey && id < firstFunctionKey + (int) std::size (functionKeyNames))
    {
        const juce::String name (functionKeyNames[id - firstFunctionKey]);
        // An empty entry is a real key without a label, so it gets a text of its own; an empty
        // result is kept for ids that name no control.
        return name.isNotEmpty() ? name : juce::String ("(unlabelled)");
    }

    switch (id)
    {
        case 103: return "Jog wheel";
        case 112: return "Master fader";
        case 113: return "User A";
        case 114: return "User B";
        default:  return {};
    }
}

bool isOnXsSurface (int id)
{
    // Defined by exclusion: any id with a record counts unless it is a function key, the jog wheel
    // or the master fader.
    return recordIndex (id) >= 0 && ! (id >= firstFunctionKey && id <= 94) && id != 103 && id != 112;
}

bool isOnSurface (int productCode, int id)
{
    return productCode == xsSurfaceProductCode ? isOnXsSurface (id) : recordIndex (id) >= 0;
}

} // namespace omro
