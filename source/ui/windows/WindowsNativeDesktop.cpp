#include "ui/NativeDesktop.h"

namespace omro
{

// Windows always has a desktop for a program started in a session, and the framework gives every window
// its title as a Unicode name itself.
bool NativeDesktop::canOpenDisplay()                           { return true; }
void NativeDesktop::setWindowName (void*, const juce::String&) {}

} // namespace omro
