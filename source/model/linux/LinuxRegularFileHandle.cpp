/*
 * Opens a file for reading and keeps the descriptor only if it is a regular file, which read and
 * the destructor then use.
 */
#include "model/RegularFileHandle.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace omro
{

RegularFileHandle::RegularFileHandle (const juce::File& file)
{
    // Non-blocking, so that opening a FIFO without a writer returns at once.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);

    if (fd < 0)
        return;

    struct stat info {};

    // Checked on the open descriptor, so the answer holds even if the path is replaced meanwhile.
    if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
    {
        ::close (fd);
        return;
    }

    handle = fd;
    sizeWhenOpened = (std::uint64_t) juce::jmax ((off_t) 0, info.st_size);
}

RegularFileHandle::~RegularFileHandle()
{
    if (handle >= 0)
        ::close ((int) handle);
}

std::int64_t RegularFileHandle::read (void* destination, size_t bytes)
{
    for (;;)
    {
        const auto n = ::read ((int) handle, destination, bytes);

        // A signal that interrupts the read before any data came is no failure.
        if (n < 0 && errno == EINTR)
            continue;

        return (std::int64_t) n;
    }
}

} // namespace omro
