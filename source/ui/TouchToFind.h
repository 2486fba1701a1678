#pragma once

#include "model/SharedMessages.h"
#include <functional>

namespace omro
{

// Touch-to-find: a control touched on the connected surface is found on the picture by its message.
// The controls of the map that send the message and that the panel shows, in id order; the first is
// the one the touch selects, and all of them flash. A control the picture does not show (the control
// section of the XS) is never found.
juce::Array<int> findTouchedControls (int mode, const juce::ValueTree& map, const ControlMessage& message,
                                      const std::function<bool (int id)>& isShown);

} // namespace omro
