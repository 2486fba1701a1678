#pragma once

#include <juce_core/juce_core.h>
#include <cstdint>
#include <optional>

namespace omro
{

// A file opened for reading only when what was opened is a regular file: a FIFO, a device, a socket or a
// folder is refused at the open itself, without blocking. The type is checked on what was opened, not on
// the name, which could be swapped in between (linux/LinuxRegularFileHandle.cpp, windows/WindowsRegularFileHandle.cpp).
class RegularFileHandle
{
public:
    explicit RegularFileHandle (const juce::File& file);
    ~RegularFileHandle();

    // The size the file had when opened; nothing when it could not be opened as a regular file.
    std::optional<std::uint64_t> getSizeWhenOpened() const    { return sizeWhenOpened; }

    // Reads up to the given number of bytes: how many were read, 0 at the end, -1 on a failure.
    std::int64_t read (void* destination, size_t bytes);

private:
    std::optional<std::uint64_t> sizeWhenOpened;
    std::intptr_t handle = -1;

    JUCE_DECLARE_NON_COPYABLE (RegularFileHandle)
};

} // namespace omro
