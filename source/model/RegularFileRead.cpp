#include "model/RegularFileRead.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace omro
{

bool readRegularFile (const juce::File& file, size_t maxBytes, juce::MemoryBlock& contents)
{
    contents.reset();

    if (file == juce::File())
        return false;

    // Non-blocking, so that opening a FIFO without a writer returns at once; the type is then checked on
    // what was opened, not on the name, which could be swapped in between.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);

    if (fd < 0)
        return false;

    struct stat info {};
    bool ok = ::fstat (fd, &info) == 0 && S_ISREG (info.st_mode);

    if (ok)
    {
        const auto expected = (size_t) juce::jmax ((off_t) 0, info.st_size);
        contents.setSize (juce::jmin (expected, maxBytes));
        size_t total = 0;

        // Read to the limit or the end, whichever comes first: the file may have grown since fstat.
        for (;;)
        {
            if (total == contents.getSize())
            {
                if (total >= maxBytes)
                    break;

                contents.setSize (juce::jmin (maxBytes, total + 65536));
            }

            const auto n = ::read (fd, static_cast<char*> (contents.getData()) + total, contents.getSize() - total);

            if (n < 0 && errno == EINTR)
                continue;

            if (n < 0)
            {
                ok = false;
                break;
            }

            if (n == 0)
                break;

            total += (size_t) n;
        }

        contents.setSize (ok ? total : 0);
    }

    ::close (fd);

    if (! ok)
        contents.reset();

    return ok;
}

} // namespace omro
