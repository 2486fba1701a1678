#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace omro
{

// Stand-in for the about box until it lands: an empty panel of the about box's size.
class AboutComponent : public juce::Component
{
public:
    AboutComponent();
};

} // namespace omro
