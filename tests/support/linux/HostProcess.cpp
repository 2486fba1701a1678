/*
 * On Linux the helpers are ordinary child processes, so names and paths pass through unchanged.
 */
#include "support/HostProcess.h"

namespace omro::test
{

juce::String hostProgram (const juce::String& name)    { return name; }
juce::String hostPath (const juce::File& file)          { return file.getFullPathName(); }
bool hostProcessIsFollowed()                            { return true; }

} // namespace omro::test
