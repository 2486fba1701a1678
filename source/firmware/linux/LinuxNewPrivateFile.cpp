/*
 * Creates files and folders that only the current user can open, and fails rather than reuse an
 * existing name.
 */
#include "firmware/NewPrivateFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace vexlar
{

bool writeNewPrivateFile (const juce::File& target, const juce::MemoryBlock& data)
{
    const auto path = target.getFullPathName();
    // O_EXCL makes an existing name an error, a link included, and mode 0600 leaves group and
    // others no access.
    const int fd = ::open (path.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);

    if (fd < 0)
        return false;

    auto* bytes = static_cast<const char*> (data.getData());
    size_t written = 0;

    while (written < data.getSize())
    {
        const auto n = ::write (fd, bytes + written, data.getSize() - written);

        // A signal before any byte was written is no failure, so the same write is tried again.
        if (n < 0 && errno == EINTR)
            continue;

        if (n <= 0)
            break;

        written += (size_t) n;
    }

    const bool closed = ::close (fd) == 0;

    // A file that is short or failed to close is removed, so that true means complete.
    if (written != data.getSize() || ! closed)
    {
        target.deleteFile();
        return false;
    }

    return true;
}

// mkdtemp makes the folder with mode 0700 and never reuses a name.
juce::File createNewPrivateFolder (const juce::File& parent, const juce::String& prefix)
{
    const auto pattern = parent.getChildFile (prefix + "XXXXXX").getFullPathName();
    // mkdtemp overwrites the six X in place, so it needs a writable copy with room for the
    // terminator.
    juce::HeapBlock<char> path (pattern.getNumBytesAsUTF8() + 1, true);
    pattern.copyToUTF8 (path, pattern.getNumBytesAsUTF8() + 1);

    return ::mkdtemp (path) != nullptr ? juce::File (juce::CharPointer_UTF8 (path)) : juce::File();
}

} // namespace vexlar
