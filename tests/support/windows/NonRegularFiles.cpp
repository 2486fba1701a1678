/*
 * Returns an empty list, so a loop over these files does nothing on Windows.
 */
#include "support/NonRegularFiles.h"

namespace omro::test
{

std::vector<NonRegularFile> makeNonRegularFiles (const juce::File&, const juce::String&, const juce::String&)
{
    return {};
}

bool canMakeSymbolicLinks()    { return false; }

} // namespace omro::test
