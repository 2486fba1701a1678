#pragma once

#include "model/SharedMessages.h"

namespace omro::cli
{

// The groups of controls that send one message, as omro-cli check prints them: the message on a line of
// its own, then a line per control, a tab, its id, a tab and its name.
juce::String sharedMessagesText (const std::vector<SharedMessage>& groups);

// The same for show --json: [{"message": ..., "controls": [{"id": ..., "name": ...}, ...]}, ...].
juce::var sharedMessagesJson (const std::vector<SharedMessage>& groups);

} // namespace omro::cli
