#pragma once

#include <juce_core/juce_core.h>

namespace omro::test
{

// The helper programs of the tests (python3, openssl) are the build machine's own. A Windows test program
// runs under Wine on that machine and starts them as Unix programs, giving them Unix paths.

// How to start the machine's program NAME: "python3" on Linux, "Z:\usr\bin\python3" under Wine.
juce::String hostProgram (const juce::String& name);

// FILE's path as the machine's programs take it.
juce::String hostPath (const juce::File& file);

// Whether a ChildProcess follows a host program to its end. Under Wine it does not: the handle Wine gives
// for a Unix program is not that program, so it must be told to stop some other way.
bool hostProcessIsFollowed();

} // namespace omro::test
