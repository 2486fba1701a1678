/*
 * Narrows the controls that send a touched message to those isShown accepts, keeping
 * controlsSending's order; empty when none passes.
 */
#include "ui/TouchToFind.h"

namespace omro
{

juce::Array<int> findTouchedControls (int mode, const juce::ValueTree& map, const ControlMessage& message,
                                      const std::function<bool (int id)>& isShown)
{
    juce::Array<int> found;

    for (auto id : controlsSending (mode, map, message))
        if (isShown (id))
            found.add (id);

    return found;
}

} // namespace omro
