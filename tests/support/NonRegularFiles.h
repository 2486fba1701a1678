#pragma once

#include <juce_core/juce_core.h>
#include <vector>

namespace omro::test
{

// Files that are there but are no regular files, and that would block a reader or never end for it: on
// Linux a FIFO and a link to /dev/zero. Windows has no such files to make in a folder. Each is named
// PREFIX plus what it is, in FOLDER; a test fails when one cannot be made.
struct NonRegularFile
{
    juce::String what;
    juce::File file;
};

std::vector<NonRegularFile> makeNonRegularFiles (const juce::File& folder, const juce::String& prefix,
                                                 const juce::String& extension = {});

// Whether a test may make symbolic links: Windows lets only privileged users make them.
bool canMakeSymbolicLinks();

// A folder that exists and that this process cannot write into, with the reason the system gives: on
// Linux a folder of FOLDER without write permission, or /sys for root, whom permissions do not stop. On
// Windows none (File()): its access lists cannot be set up as simply.
std::pair<juce::File, juce::String> findUnwritableFolder (const juce::File& folder);

} // namespace omro::test
