#include "ui/WindowPlacement.h"
#include "ui/ScreenFit.h"
#include "ui/options/SimulatedSurfaceWindow.h"
#include <gtest/gtest.h>

using namespace omro;

namespace
{
    using R = juce::Rectangle<int>;
    using P = juce::Point<int>;

    // The simulated surface's grids, in the order its window offers them.
    std::vector<P> gridsOf (bool xs)
    {
        std::vector<P> sizes;

        for (auto columns : SimulatedSurfaceComponent::columnChoices)
            sizes.push_back (SimulatedSurfaceComponent::contentSize (xs, columns));

        return sizes;
    }

    const auto frame = ScreenFit::assumedFrame();
    // One window that has no other layout: the simulated X's grid, 824 x 446 with its frame.
    const std::vector<P> fixedX { { 816, 402 } };

    struct Case
    {
        const char* what;
        std::vector<P> layouts;
        R editor, picture, screen;
        int layout; float scale; P topLeft;
    };

    // The editor's panel (1010 x 670, the XS 760 x 670) where the editor puts it on a screen, centred and
    // scaled to fit, in its frame; the picture of the surface in it: the mixer section, and the X's
    // control section beside it.
    std::pair<R, R> editorOn (R screen, bool xs)
    {
        const P panel { xs ? 760 : 1010, 670 };
        const auto fit = ScreenFit::compute (panel, frame, screen);
        auto scaled = [&] (R r) { return (r.toFloat() * fit.scale).getSmallestIntegerContainer() + fit.screenTopLeft; };
        const auto content = scaled ({ panel.x, panel.y });
        const auto picture = xs ? scaled ({ 0, 66, 540, 500 }) : scaled ({ 0, 22, 990, 648 });
        return { frame.addedTo (content), picture };
    }

    Case onScreen (const char* what, std::vector<P> layouts, bool xs, R screen, int layout, float scale, P topLeft)
    {
        const auto [editor, picture] = editorOn (screen, xs);
        return { what, std::move (layouts), editor, picture, screen, layout, scale, topLeft };
    }

    std::vector<Case> placementCases()
    {
        const auto x = gridsOf (false), xs = gridsOf (true);

        return {
            { "room on the right",          fixedX, { 100, 100, 1018, 714 },  { 104, 162, 1010, 648 },  { 0, 0, 2560, 1440 }, 0, 1.0f, { 1126, 100 } },
            { "room on the left only",      fixedX, { 1500, 100, 1018, 714 }, { 1504, 162, 1010, 648 }, { 0, 0, 2560, 1440 }, 0, 1.0f, { 668, 100 } },
            { "lined up, kept on screen",   fixedX, { 1500, 1000, 1018, 400 },{ 1504, 1040, 1010, 360 },{ 0, 0, 2560, 1440 }, 0, 1.0f, { 668, 994 } },
            { "room below only",            fixedX, { 131, 100, 1018, 714 },  { 135, 162, 1010, 648 },  { 0, 0, 1280, 1440 }, 0, 1.0f, { 131, 822 } },
            { "room above only",            fixedX, { 131, 700, 1018, 714 },  { 135, 762, 1010, 648 },  { 0, 0, 1280, 1440 }, 0, 1.0f, { 131, 246 } },
            // No room beside: the corner that covers least, top right before top left.
            { "1600 x 1000",                fixedX, { 291, 143, 1018, 714 },  { 295, 205, 1010, 648 },  { 0, 0, 1600, 1000 }, 0, 1.0f, { 776, 0 } },
            { "a screen with a panel",      fixedX, { 291, 173, 1018, 714 },  { 295, 235, 1010, 648 },  { 0, 30, 1600, 970 }, 0, 1.0f, { 776, 30 } },
            // The grids the simulated surfaces offer (8 columns first, then 3 to 16), on the trials' screens.
            onScreen ("1280 x 1024, the X",     x,  false, { 0, 0, 1280, 1024 }, 0, 1.0f, { 456, 0 }),
            onScreen ("1366 x 768, the XS",     xs, true,  { 0, 0, 1366, 768 },  0, 1.0f, { 542, 504 }),
            // Too wide in 8 columns for either side of the picture's middle: in 5, at its own size.
            onScreen ("1366 x 768, the X",      x,  false, { 0, 0, 1366, 768 },  3, 1.0f, { 842, 0 }),
            // Too large in any grid at its size: in 5 columns, a little smaller, right of the middle.
            onScreen ("1024 x 600, the X",      x,  false, { 0, 0, 1024, 600 },  3, 0.9f, { 552, 0 }),
            onScreen ("1024 x 600, the XS",     xs, true,  { 0, 0, 1024, 600 },  0, 1.0f, { 200, 0 }),
            // A screen turned upright, and a window that has only one, upright, layout.
            onScreen ("600 x 1024, the X",      x,  false, { 0, 0, 600, 1024 },  4, 0.95f, { 7, 0 }),
            onScreen ("600 x 1024, 446 x 824",  { { 438, 780 } }, false, { 0, 0, 600, 1024 }, 0, 0.65f, { 308, 0 }),
        };
    }
}

// The simulated surface's window beside the editor's, on the screens the editor is used on.
TEST (WindowPlacement, BesideTheEditorElseWhereItHidesLeastElseInAnotherLayoutOrSmaller)
{
    for (const auto& c : placementCases())
    {
        SCOPED_TRACE (c.what);
        const auto placed = placeBesideEditor (c.layouts, frame, c.editor, c.picture, c.screen);
        EXPECT_EQ (placed.layout, c.layout);
        EXPECT_FLOAT_EQ (placed.scale, c.scale);
        EXPECT_EQ (placed.topLeft, c.topLeft);

        const auto window = placed.boundsFor (c.layouts[(size_t) placed.layout], frame);
        EXPECT_TRUE (c.screen.contains (window)) << window.toString() << " on " << c.screen.toString();
    }
}

// Wherever the editor stands on any screen of the table, the simulated window never covers the middle of
// the picture, and on the screens of the trials it lies whole on the screen.
TEST (WindowPlacement, NeverOverThePicturesMiddleWhereverTheEditorStands)
{
    for (const auto& c : placementCases())
    {
        SCOPED_TRACE (c.what);
        const auto offset = c.picture.getPosition() - c.editor.getPosition();

        for (int x = c.screen.getX() - c.editor.getWidth() / 2; x < c.screen.getRight(); x += 37)
            for (int y = c.screen.getY() - 20; y < c.screen.getBottom(); y += 31)
            {
                const auto editor = c.editor.withPosition (x, y);
                const auto picture = c.picture.withPosition (editor.getPosition() + offset);
                const auto placed = placeBesideEditor (c.layouts, frame, editor, picture, c.screen);
                const auto window = placed.boundsFor (c.layouts[(size_t) placed.layout], frame);

                ASSERT_FALSE (window.contains (picture.getCentre())) << window.toString() << " over the middle of " << picture.toString();
                ASSERT_TRUE (c.screen.contains (window.getPosition())) << window.toString() << ": the title bar stays reachable";

                if (c.screen.contains (picture.getCentre()))
                    ASSERT_TRUE (c.screen.contains (window)) << window.toString() << " for the editor at " << editor.toString();
            }
    }
}

// A screen too small for any layout at half its size: past the middle, partly off the screen.
TEST (WindowPlacement, OnAScreenTooSmallForAnyLayoutItStillKeepsOffTheMiddle)
{
    const R screen (0, 0, 640, 400), editor (0, 0, 640, 400), picture (4, 40, 632, 356);
    const auto placed = placeBesideEditor (fixedX, frame, editor, picture, screen);
    const auto window = placed.boundsFor (fixedX[0], frame);

    EXPECT_FLOAT_EQ (placed.scale, 0.5f);
    EXPECT_FALSE (window.contains (picture.getCentre())) << window.toString();
    EXPECT_TRUE (screen.contains (window.getPosition())) << window.toString();
}
