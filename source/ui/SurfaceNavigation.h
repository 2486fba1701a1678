#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <optional>

namespace omro
{

// Moving between the controls of the surface picture with the arrow keys.
enum class NavigationDirection { left, right, up, down };

// The direction of a plain arrow key; nothing for any other key.
std::optional<NavigationDirection> arrowDirection (const juce::KeyPress& key);

// The index of the area nearest to `from` in the direction, or -1 when none lies that way. An area lies
// that way when its centre is beyond from's centre and no further to the side than ahead (or it shares a
// row or column with from). Areas in from's row or column come first; among the rest the one nearest
// ahead wins, a step to the side counting twice. Equal distances go to the earlier area.
int nearestInDirection (juce::Rectangle<int> from, const juce::Array<juce::Rectangle<int>>& areas, NavigationDirection direction);

} // namespace omro
