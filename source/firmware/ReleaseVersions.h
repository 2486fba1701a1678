#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace vexlar
{

// Compares two release versions by their numbers, one after the other ("2.100" is newer than "2.50",
// "1.10" than "1.9"; "2" and "2.0" are equal). A version with no number at all is older than any with
// one. Negative, zero or positive as a is older than, equal to or newer than b.
int compareVersions (const juce::String& a, const juce::String& b);

// The index of the newest release of a release tree by its "version" (the last of equal ones, so the one
// the server lists later), whatever the order the server lists them in; -1 for a tree without releases.
int newestRelease (const juce::ValueTree& releases);

// The release a user asked for: "latest" (any case) is newestRelease, anything else the first release
// whose version is that text, a leading "v" ignored on both sides; -1 when there is none.
int findRelease (const juce::ValueTree& releases, const juce::String& wanted);

} // namespace vexlar
