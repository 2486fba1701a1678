#include "ui/SurfaceNavigation.h"
#include <gtest/gtest.h>

using namespace omro;

// The choice itself, on small made-up layouts where each rule decides alone. From is a 2 x 2 area at the
// origin (centre 1, 1); areas are 2 x 2 around the centres given, unless a size is given.
TEST (SurfaceNavigation, TheNearestAreaAheadIsChosen)
{
    using D = NavigationDirection;
    using P = juce::Point<int>;
    struct Case { const char* what; D direction; std::vector<P> centres; int expected; P size { 2, 2 }; };

    const Case cases[] {
        // Ahead 20 and 15 aside (35, or 50 with the side counting twice) against ahead 40 and 4 aside
        // (44, or 48): the straighter one wins only when the side counts twice.
        { "a step aside counts twice, right",   D::right, { { 21, 16 }, { 41, 5 } },   1 },
        { "a step aside counts twice, down",    D::down,  { { 16, 21 }, { 5, 41 } },   1 },
        { "a step aside counts twice, left",    D::left,  { { -19, 16 }, { -39, 5 } }, 1 },
        { "a step aside counts twice, up",      D::up,    { { 16, -19 }, { 5, -39 } }, 1 },
        // The row or column comes first, however near a control beside it is.
        { "the row before a nearer diagonal",   D::right, { { 101, 1 }, { 11, 9 } },   0 },
        { "the column before a nearer one",     D::down,  { { 1, 101 }, { 9, 11 } },   0 },
        { "the nearer of two in the row",       D::right, { { 31, 1 }, { 11, 1 } },    1 },
        { "equal distances: the earlier",       D::right, { { 11, 5 }, { 11, -3 } },   0 },
        // Only what lies ahead: not behind, not level, not further to the side than ahead.
        { "behind in the row",                  D::right, { { -9, 1 } },               -1 },
        { "behind in the column",               D::up,    { { 1, 11 } },               -1 },
        { "behind and aside",                   D::left,  { { 11, 4 } },               -1 },
        { "from itself",                        D::down,  { { 1, 1 } },                -1 },
        { "level, in the column",               D::down,  { { 2, 1 } },                -1 },
        { "level, in the row",                  D::right, { { 1, 2 } },                -1 },
        { "further aside than ahead",           D::right, { { 11, 12 } },              -1 },
        { "as far aside as ahead",              D::right, { { 11, 11 } },              0 },
        // A tall control beside is in the row, however far below its centre lies.
        { "a tall control in the row",          D::right, { { 4, 7 } },                0, { 2, 14 } },
        { "a wide control in the column",       D::up,    { { 7, -2 } },               0, { 14, 2 } },
        { "nothing at all",                     D::left,  {},                          -1 },
    };

    const juce::Rectangle<int> from (0, 0, 2, 2);

    for (const auto& c : cases)
    {
        juce::Array<juce::Rectangle<int>> areas;
        for (const auto& centre : c.centres)
            areas.add (juce::Rectangle<int> (c.size.x, c.size.y).withCentre (centre));

        EXPECT_EQ (nearestInDirection (from, areas, c.direction), c.expected) << c.what;
    }
}
