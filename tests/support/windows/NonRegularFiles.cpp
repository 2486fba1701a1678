/*
 * Answers with empty results, which a caller takes as a case to leave out of its table.
 */
#include "support/NonRegularFiles.h"

namespace omro::test
{

std::vector<NonRegularFile> makeNonRegularFiles (const juce::File&, const juce::String&, const juce::String&)
{
    return {};
}

bool canMakeSymbolicLinks()    { return false; }

std::pair<juce::File, juce::String> findUnwritableFolder (const juce::File&)
{
    return {};
}

} // namespace omro::test
