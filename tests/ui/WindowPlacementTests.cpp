#include "ui/WindowPlacement.h"
#include <gtest/gtest.h>

using namespace omro;

// The simulated surface's window beside the editor's, on the screens the editor is used on. Sizes are
// with the frames: the simulated X 824 x 446, the XS 824 x 264; the editor 1018 x 714 (XS 768 x 714).
TEST (WindowPlacement, BesideTheEditorElseWhereItHidesLeastAndNeverOverThePicturesMiddle)
{
    using R = juce::Rectangle<int>;
    using P = juce::Point<int>;
    struct Case { const char* what; P size; R editor; R picture; R screen; P expected; };

    const Case cases[] {
        { "room on the right",          { 824, 446 }, { 100, 100, 1018, 714 },  { 104, 162, 1010, 648 },  { 0, 0, 2560, 1440 }, { 1126, 100 } },
        { "room on the left only",      { 824, 446 }, { 1500, 100, 1018, 714 }, { 1504, 162, 1010, 648 }, { 0, 0, 2560, 1440 }, { 668, 100 } },
        { "lined up, kept on screen",   { 824, 446 }, { 1500, 1000, 1018, 400 },{ 1504, 1040, 1010, 360 },{ 0, 0, 2560, 1440 }, { 668, 994 } },
        { "room below only",            { 824, 446 }, { 131, 100, 1018, 714 },  { 135, 162, 1010, 648 },  { 0, 0, 1280, 1440 }, { 131, 822 } },
        { "room above only",            { 824, 446 }, { 131, 700, 1018, 714 },  { 135, 762, 1010, 648 },  { 0, 0, 1280, 1440 }, { 131, 246 } },
        // No room beside: the corner that covers least, top right before top left.
        { "1600 x 1000",                { 824, 446 }, { 291, 143, 1018, 714 },  { 295, 205, 1010, 648 },  { 0, 0, 1600, 1000 }, { 776, 0 } },
        { "1366 x 768, the XS",         { 824, 264 }, { 299, 27, 768, 714 },    { 303, 217, 540, 500 },   { 0, 0, 1366, 768 },  { 542, 0 } },
        { "a screen with a panel",      { 824, 446 }, { 291, 173, 1018, 714 },  { 295, 235, 1010, 648 },  { 0, 30, 1600, 970 }, { 776, 30 } },
        // Every place on the screen would cover the middle: below it, partly off the screen.
        { "1024 x 600",                 { 824, 446 }, { 3, 0, 1018, 600 },      { 7, 40, 1010, 556 },     { 0, 0, 1024, 600 },  { 3, 319 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto placed = placeBesideEditor (c.size, c.editor, c.picture, c.screen);
        EXPECT_EQ (placed, c.expected);

        const auto window = R (c.size.x, c.size.y).withPosition (placed);
        EXPECT_FALSE (window.contains (c.picture.getCentre())) << window.toString();
        EXPECT_TRUE (c.screen.contains (placed)) << "the title bar stays reachable";
    }
}
