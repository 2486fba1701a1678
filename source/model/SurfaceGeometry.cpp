/*
 * Holds the layout of the surface picture as one constant table and answers lookups from it. The
 * row at index i describes control i + 1, so a single control is found by indexing, while a
 * section's controls are gathered by a scan that keeps the table's order. Coordinates count from
 * the corner of the control's own section, so boxes of different sections can overlap in numbers
 * without overlapping on screen; a caller has to add the section's position before comparing them.
 * Nothing here changes at run time.
 */
#include "model/SurfaceGeometry.h"

namespace omro
{

namespace
{
    // Short names for the enum values keep the table rows readable. They live in the unnamed
    // namespace, so they do not leak into other sources. Here control means the section of that
    // name, not a single control.
    constexpr auto button = ControlKind::button;
    constexpr auto knob = ControlKind::knob;
    constexpr auto jogWheel = ControlKind::jogWheel;
    constexpr auto fader = ControlKind::fader;
    constexpr auto masterFader = ControlKind::masterFader;
    constexpr auto mixer = SurfaceSection::mixer;
    constexpr auto control = SurfaceSection::control;
    // The models are stated in each row separately from the section, though in this table the two
    // go together: mixer rows are xAndXs and control rows are xOnly. The xOnly ids are 41 to 94,
    // 103 and 112, the same ones isOnXsSurface leaves out by its own ranges, so a change to one
    // has to be made in the other.
    constexpr auto xOnly = SurfaceModels::xOnly;
    constexpr auto xAndXs = SurfaceModels::xAndXs;

    // Every control in id order. The strips are 64 pixels apart; a few captions sit a pixel or two off
    // their strip's column, as the picture has always had them.
    constexpr ControlPlace places[] {
        // REC, SOLO, MUTE and SEL of strips 1-8, a row each
        {   1, button, mixer, xAndXs, {  24, 160, 51, 25 }, {} }, {   2, button, mixer, xAndXs, {  88, 160, 51, 25 }, {} },
        {   3, button, mixer, xAndXs, { 152, 160, 51, 25 }, {} }, {   4, button, mixer, xAndXs, { 216, 160, 51, 25 }, {} },
        {   5, button, mixer, xAndXs, { 280, 160, 51, 25 }, {} }, {   6, button, mixer, xAndXs, { 344, 160, 51, 25 }, {} },
        {   7, button, mixer, xAndXs, { 408, 160, 51, 25 }, {} }, {   8, button, mixer, xAndXs, { 472, 160, 51, 25 }, {} },
        {   9, button, mixer, xAndXs, {  24, 200, 51, 25 }, {} }, {  10, button, mixer, xAndXs, {  88, 200, 51, 25 }, {} },
        {  11, button, mixer, xAndXs, { 152, 200, 51, 25 }, {} }, {  12, button, mixer, xAndXs, { 216, 200, 51, 25 }, {} },
        {  13, button, mixer, xAndXs, { 280, 200, 51, 25 }, {} }, {  14, button, mixer, xAndXs, { 344, 200, 51, 25 }, {} },
        {  15, button, mixer, xAndXs, { 408, 200, 51, 25 }, {} }, {  16, button, mixer, xAndXs, { 472, 200, 51, 25 }, {} },
        {  17, button, mixer, xAndXs, {  24, 240, 51, 25 }, {} }, {  18, button, mixer, xAndXs, {  88, 240, 51, 25 }, {} },
        {  19, button, mixer, xAndXs, { 152, 240, 51, 25 }, {} }, {  20, button, mixer, xAndXs, { 216, 240, 51, 25 }, {} },
        {  21, button, mixer, xAndXs, { 280, 240, 51, 25 }, {} }, {  22, button, mixer, xAndXs, { 344, 240, 51, 25 }, {} },
        {  23, button, mixer, xAndXs, { 408, 240, 51, 25 }, {} }, {  24, button, mixer, xAndXs, { 472, 240, 51, 25 }, {} },
        {  25, button, mixer, xAndXs, {  24, 280, 51, 25 }, {} }, {  26, button, mixer, xAndXs, {  88, 280, 51, 25 }, {} },
        {  27, button, mixer, xAndXs, { 152, 280, 51, 25 }, {} }, {  28, button, mixer, xAndXs, { 216, 280, 51, 25 }, {} },
        {  29, button, mixer, xAndXs, { 280, 280, 51, 25 }, {} }, {  30, button, mixer, xAndXs, { 344, 280, 51, 25 }, {} },
        {  31, button, mixer, xAndXs, { 408, 280, 51, 25 }, {} }, {  32, button, mixer, xAndXs, { 472, 280, 51, 25 }, {} },
        // The knob pushes (Mon), their captions under them showing what they send
        {  33, button, mixer, xAndXs, {  24,  80, 51, 25 }, { {  24, 112, 51, 24 } } },
        {  34, button, mixer, xAndXs, {  88,  80, 51, 25 }, { {  88, 112, 51, 24 } } },
        {  35, button, mixer, xAndXs, { 152,  80, 51, 25 }, { { 152, 112, 51, 24 } } },
        {  36, button, mixer, xAndXs, { 216,  80, 51, 25 }, { { 216, 112, 51, 24 } } },
        {  37, button, mixer, xAndXs, { 280,  80, 51, 25 }, { { 280, 112, 51, 24 } } },
        {  38, button, mixer, xAndXs, { 344,  80, 51, 25 }, { { 343, 112, 51, 24 } } },
        {  39, button, mixer, xAndXs, { 408,  80, 51, 25 }, { { 408, 112, 51, 24 } } },
        {  40, button, mixer, xAndXs, { 472,  80, 51, 25 }, { { 472, 112, 51, 24 } } },
        // The function, navigation and transport keys
        {  41, button, control, xOnly, { 136,  16, 51, 25 }, {} }, {  42, button, control, xOnly, { 200,  16, 51, 25 }, {} },
        {  43, button, control, xOnly, { 264,  16, 51, 25 }, {} }, {  44, button, control, xOnly, { 328,  16, 51, 25 }, {} },
        {  45, button, control, xOnly, { 392,  16, 51, 25 }, {} }, {  46, button, control, xOnly, { 136,  77, 51, 25 }, {} },
        {  47, button, control, xOnly, { 200,  56, 51, 25 }, {} }, {  48, button, control, xOnly, { 264,  56, 51, 25 }, {} },
        {  49, button, control, xOnly, { 328,  56, 51, 25 }, {} }, {  50, button, control, xOnly, { 392,  56, 51, 25 }, {} },
        {  51, button, control, xOnly, { 200,  96, 51, 25 }, {} }, {  52, button, control, xOnly, { 264,  96, 51, 25 }, {} },
        {  53, button, control, xOnly, { 328,  96, 51, 25 }, {} }, {  54, button, control, xOnly, { 392,  96, 51, 25 }, {} },
        {  55, button, control, xOnly, {  72, 136, 51, 25 }, {} }, {  56, button, control, xOnly, { 136, 136, 51, 25 }, {} },
        {  57, button, control, xOnly, { 200, 136, 51, 25 }, {} }, {  58, button, control, xOnly, { 264, 136, 51, 25 }, {} },
        {  59, button, control, xOnly, { 328, 136, 51, 25 }, {} }, {  60, button, control, xOnly, { 392, 136, 51, 25 }, {} },
        {  61, button, control, xOnly, {  72, 176, 51, 25 }, {} }, {  62, button, control, xOnly, { 136, 176, 51, 25 }, {} },
        {  63, button, control, xOnly, { 200, 176, 51, 25 }, {} }, {  64, button, control, xOnly, { 264, 176, 51, 25 }, {} },
        {  65, button, control, xOnly, { 328, 176, 51, 25 }, {} }, {  66, button, control, xOnly, { 392, 176, 51, 25 }, {} },
        {  67, button, control, xOnly, { 200, 216, 51, 25 }, {} }, {  68, button, control, xOnly, { 264, 216, 51, 25 }, {} },
        {  69, button, control, xOnly, { 328, 216, 51, 25 }, {} }, {  70, button, control, xOnly, { 392, 216, 51, 25 }, {} },
        {  71, button, control, xOnly, { 200, 256, 51, 25 }, {} }, {  72, button, control, xOnly, { 264, 256, 51, 25 }, {} },
        {  73, button, control, xOnly, { 328, 256, 51, 25 }, {} }, {  74, button, control, xOnly, { 392, 256, 51, 25 }, {} },
        {  75, button, control, xOnly, { 200, 296, 51, 25 }, {} }, {  76, button, control, xOnly, { 264, 296, 51, 25 }, {} },
        {  77, button, control, xOnly, { 328, 296, 51, 25 }, {} }, {  78, button, control, xOnly, { 392, 296, 51, 25 }, {} },
        {  79, button, control, xOnly, { 200, 336, 51, 25 }, {} }, {  80, button, control, xOnly, { 264, 336, 51, 25 }, {} },
        {  81, button, control, xOnly, { 328, 336, 51, 25 }, {} }, {  82, button, control, xOnly, { 392, 336, 51, 25 }, {} },
        {  83, button, control, xOnly, {  72, 376, 51, 25 }, {} }, {  84, button, control, xOnly, { 136, 376, 51, 25 }, {} },
        {  85, button, control, xOnly, { 200, 376, 51, 25 }, {} }, {  86, button, control, xOnly, { 264, 376, 51, 25 }, {} },
        {  87, button, control, xOnly, { 328, 376, 51, 25 }, {} }, {  88, button, control, xOnly, { 392, 376, 51, 25 }, {} },
        {  89, button, control, xOnly, { 264, 416, 51, 25 }, {} }, {  90, button, control, xOnly, { 136, 416, 51, 25 }, {} },
        {  91, button, control, xOnly, {  72, 456, 51, 25 }, {} }, {  92, button, control, xOnly, { 136, 456, 51, 25 }, {} },
        {  93, button, control, xOnly, { 200, 456, 51, 25 }, {} }, {  94, button, control, xOnly, { 136, 496, 51, 25 }, {} },
        // The knobs, their captions above them showing what they send
        {  95, knob,   mixer, xAndXs, {  24,  54, 51, 25 }, { {  24,  22, 51, 24 } } },
        {  96, knob,   mixer, xAndXs, {  88,  54, 51, 25 }, { {  88,  22, 51, 24 } } },
        {  97, knob,   mixer, xAndXs, { 152,  54, 51, 25 }, { { 152,  22, 51, 24 } } },
        {  98, knob,   mixer, xAndXs, { 216,  54, 51, 25 }, { { 217,  22, 51, 24 } } },
        {  99, knob,   mixer, xAndXs, { 280,  54, 51, 25 }, { { 281,  22, 51, 24 } } },
        { 100, knob,   mixer, xAndXs, { 344,  54, 51, 25 }, { { 344,  22, 51, 24 } } },
        { 101, knob,   mixer, xAndXs, { 408,  54, 51, 25 }, { { 408,  22, 51, 24 } } },
        { 102, knob,   mixer, xAndXs, { 472,  54, 51, 25 }, { { 472,  22, 51, 24 } } },
        // The jog wheel with its caption under it
        { 103, jogWheel, control, xOnly, { 343, 429, 96, 96 }, { { 344, 528, 96, 32 } } },
        // The faders, under their strip's number
        { 104, fader,  mixer, xAndXs, {  29, 356, 42, 68 }, { {  24, 320, 51, 24 }, "(1)" } },
        { 105, fader,  mixer, xAndXs, {  93, 356, 42, 68 }, { {  85, 320, 51, 24 }, "(2)" } },
        { 106, fader,  mixer, xAndXs, { 157, 356, 42, 68 }, { { 151, 320, 51, 24 }, "(3)" } },
        { 107, fader,  mixer, xAndXs, { 221, 356, 42, 68 }, { { 216, 320, 51, 24 }, "(4)" } },
        { 108, fader,  mixer, xAndXs, { 285, 356, 42, 68 }, { { 280, 320, 51, 24 }, "(5)" } },
        { 109, fader,  mixer, xAndXs, { 349, 356, 42, 68 }, { { 344, 320, 51, 24 }, "(6)" } },
        { 110, fader,  mixer, xAndXs, { 413, 356, 42, 68 }, { { 408, 320, 51, 24 }, "(7)" } },
        { 111, fader,  mixer, xAndXs, { 477, 356, 42, 68 }, { { 471, 320, 51, 24 }, "(8)" } },
        // The master fader, and the user switches with their names beside them
        { 112, masterFader, control, xOnly, { 2, 400, 42, 68 }, {} },
        { 113, button, mixer, xAndXs, { 152, 446, 51, 42 }, { {  98, 457, 45, 18 }, "USER A" } },
        { 114, button, mixer, xAndXs, { 344, 446, 51, 42 }, { { 403, 457, 45, 18 }, "USER B" } },
    };

    // Evaluated by the compiler through the static_assert below, so the check costs nothing when
    // the program runs.
    constexpr bool isInIdOrder()
    {
        // Index 0 has to hold id 1 and index 113 id 114. The cast keeps the comparison between
        // signed numbers, as ids are int.
        for (size_t i = 0; i < std::size (places); ++i)
            if (places[i].id != (int) i + 1)
                return false;

        return true;
    }

    // Both halves are needed. A table missing its last row would still be in order, and only the
    // size shows it; two swapped rows or a repeated id keep the size right, and only the order
    // shows it. Without this, findControlPlace could return another control's place.
    static_assert (std::size (places) == numControls && isInIdOrder());

    // As the panel gives them: the mixer under the product picture, the control section beside it reaching
    // down to the mode and message boxes.
    constexpr SurfaceBox mixerBounds { 0, 0, 540, 500 };
    // The jog wheel's caption ends at 528 + 32 = 560, exactly on the bottom edge, and the
    // rightmost keys end at 392 + 51 = 443 of 450. In the mixer the last strip's buttons end at
    // 472 + 51 = 523 of 540 and the user switches at 446 + 42 = 488 of 500. Anything placed
    // further out needs its section's box enlarged too.
    constexpr SurfaceBox controlBounds { 0, 0, 450, 560 };
}

// The pointer leads into the constant table, so it stays valid for the whole run and the caller
// must not free it.
const ControlPlace* findControlPlace (int id)
{
    // A negative index marks an id without a record, so it has to be ruled out before the table is
    // touched. For the rest, the row is right only as long as recordIndex counts in the table's
    // order, with id 1 at index 0.
    const auto index = recordIndex (id);
    return index >= 0 ? &places[index] : nullptr;
}

// Returns copies, so a caller can change or keep its array without touching the table. The caption
// texts are still shared, as only their pointers are copied.
juce::Array<ControlPlace> controlPlacesIn (SurfaceSection section)
{
    juce::Array<ControlPlace> found;

    // The mixer gets 58 places and the control section 56, together the 114 of the table.
    // Positions in the result are not ids less one: in the mixer's array, id 40 at index 39 is
    // followed by id 95 at index 40. Look a control up by its id field or through
    // findControlPlace.
    for (const auto& place : places)
        if (place.section == section)
            found.add (place);

    return found;
}

SurfaceBox sectionBounds (SurfaceSection section)
{
    // Whatever is not the mixer gets the control section's box, so a third section would need a
    // case of its own here.
    return section == mixer ? mixerBounds : controlBounds;
}

} // namespace omro
