#include "model/RegularFileRead.h"
#include "model/RegularFileHandle.h"

namespace omro
{

bool readRegularFile (const juce::File& file, size_t maxBytes, juce::MemoryBlock& contents)
{
    contents.reset();

    if (file == juce::File())
        return false;

    RegularFileHandle opened (file);
    const auto expected = opened.getSizeWhenOpened();

    if (! expected.has_value())
        return false;

    contents.setSize ((size_t) juce::jmin ((std::uint64_t) maxBytes, *expected));
    size_t total = 0;

    // Read to the limit or the end, whichever comes first: the file may have grown since it was opened.
    for (;;)
    {
        if (total == contents.getSize())
        {
            if (total >= maxBytes)
                break;

            contents.setSize (juce::jmin (maxBytes, total + 65536));
        }

        const auto n = opened.read (static_cast<char*> (contents.getData()) + total, contents.getSize() - total);

        if (n < 0)
        {
            contents.reset();
            return false;
        }

        if (n == 0)
            break;

        total += (size_t) n;
    }

    contents.setSize (total);
    return true;
}

} // namespace omro
