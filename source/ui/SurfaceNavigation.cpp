/*
 * Turns arrow keys into directions and picks the area an arrow should move to. The two functions
 * share only the direction type: one reads the key, the other is pure geometry on rectangle
 * centres and edges.
 */
#include "ui/SurfaceNavigation.h"

namespace omro
{

std::optional<NavigationDirection> arrowDirection (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();

    if (mods.isCommandDown() || mods.isAltDown() || mods.isShiftDown())
        return {};

    struct Arrow { int keyCode; NavigationDirection direction; };
    const Arrow arrows[] { { juce::KeyPress::leftKey, NavigationDirection::left }, { juce::KeyPress::rightKey, NavigationDirection::right },
                           { juce::KeyPress::upKey, NavigationDirection::up }, { juce::KeyPress::downKey, NavigationDirection::down } };

    for (const auto& arrow : arrows)
        if (key.getKeyCode() == arrow.keyCode)
            return arrow.direction;

    return {};
}

// Returns an index into areas, or -1 when nothing lies that way.
int nearestInDirection (juce::Rectangle<int> from, const juce::Array<juce::Rectangle<int>>& areas, NavigationDirection direction)
{
    const auto horizontal = direction == NavigationDirection::left || direction == NavigationDirection::right;
    const auto sign = direction == NavigationDirection::right || direction == NavigationDirection::down ? 1 : -1;
    const auto centre = from.getCentre();

    int best = -1;
    bool bestShares = false;
    int bestDistance = 0;

    for (int i = 0; i < areas.size(); ++i)
    {
        const auto area = areas.getReference (i);
        const auto c = area.getCentre();
        const auto ahead = sign * (horizontal ? c.x - centre.x : c.y - centre.y);
        const auto aside = std::abs (horizontal ? c.y - centre.y : c.x - centre.x);
        const auto shares = horizontal ? area.getY() < from.getBottom() && from.getY() < area.getBottom()
                                       : area.getX() < from.getRight() && from.getX() < area.getRight();

        // Areas level with the start or behind it drop out, the start itself included. One that
        // shares no row or column with it must lie within 45 degrees of the direction.
        if (ahead <= 0 || (! shares && aside > ahead))
            continue;

        // Sideways offset counts double: 30 ahead and 20 aside gives 70, so 60 straight ahead
        // wins.
        const auto distance = ahead + 2 * aside;

        // Sharing the row or column beats any distance; on equal terms the earlier index stays.
        if (best < 0 || (shares && ! bestShares) || (shares == bestShares && distance < bestDistance))
        {
            best = i;
            bestShares = shares;
            bestDistance = distance;
        }
    }

    return best;
}

} // namespace omro
