#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace omro
{

// Stand-in for the main panel until it lands: an empty panel of the main panel's size.
class ContentComponent : public juce::Component
{
public:
    ContentComponent();
};

} // namespace omro
