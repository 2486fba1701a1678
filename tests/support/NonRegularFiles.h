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

} // namespace omro::test
