/*
 * Makes no special files and reports symbolic links as unavailable.
 */
#include "support/SpecialFiles.h"

namespace omro::test
{

std::vector<SpecialFile> makeSpecialFiles (const juce::File&, const juce::String&, const juce::String&)
{
    return {};
}

bool canMakeSymbolicLinks()    { return false; }

} // namespace omro::test
