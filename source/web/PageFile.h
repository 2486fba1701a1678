#pragma once

#include <juce_core/juce_core.h>

namespace omro::web
{

// Bytes the page hands over, as a file of the in-memory file system that the model's and the upload's own
// file code reads, for the lifetime of this object. An empty file stays a file (an empty .omro is refused
// as empty, not as missing).
class PageFile
{
public:
    PageFile (const juce::File& folder, const juce::String& name, const void* data, size_t size);
    ~PageFile();

    const juce::File file;

    JUCE_DECLARE_NON_COPYABLE (PageFile)
};

} // namespace omro::web
