#include "ui/FixedWindowSize.h"

namespace vexlar
{

// A window made without a sizing frame or a maximize box (the framework's flags) is fixed on Windows.
void keepWindowSizeFixed (juce::Component&) {}

} // namespace vexlar
