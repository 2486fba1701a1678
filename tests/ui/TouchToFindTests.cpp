#include "ui/UiTestSupport.h"
#include "ui/TouchToFind.h"

namespace omro::test
{

// In HUI a control sends its function alone: with control 2 given control 1's, a touch of that function
// finds what is shown of the two, in id order.
TEST (TouchToFind, FindsTheShownControlsThatSendTheMessageInIdOrder)
{
    MappingTree map (huiMode);
    const int function = map.findControl (1)[ids::value];
    map.findControl (2).setProperty (ids::value, function, nullptr);
    const ControlMessage touched { 0, 0, function };

    struct Case { const char* what; ControlMessage message; juce::Array<int> shown, found; };
    const Case cases[] {
        { "both shown",             touched,                   { 1, 2, 3 }, { 1, 2 } },
        { "the first one hidden",   touched,                   { 2, 3 },    { 2 } },
        { "neither shown",          touched,                   { 3 },       {} },
        { "a message nobody sends", { MessageType::cc, 5, 7 }, { 1, 2, 3 }, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto found = findTouchedControls (huiMode, map.getTree(), c.message,
                                                [&] (int id) { return c.shown.contains (id); });
        EXPECT_EQ (found, c.found);
    }
}

} // namespace omro::test
