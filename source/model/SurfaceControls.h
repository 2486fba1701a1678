#pragma once

#include "model/ControlCatalogue.h"

namespace omro
{

// What a control is called on the surface itself: "REC 1", "Knob 3", "Play", "Master fader", "User A".
// A function key without a printed name is "(unlabelled)". Empty outside 1-114.
juce::String surfaceName (int id);

// Whether the ZentrolaPro XS has the control: it has the channel strips and the user switches only.
bool isOnXsSurface (int id);

// The product code of the ZentrolaPro XS, the smaller surface.
constexpr int xsSurfaceProductCode = 130;

// Whether the surface of the product has the control: the XS only its own, any other code every control.
bool isOnSurface (int productCode, int id);

} // namespace omro
