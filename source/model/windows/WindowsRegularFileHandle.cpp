#include "model/RegularFileHandle.h"

#include <windows.h>

namespace omro
{

RegularFileHandle::RegularFileHandle (const juce::File& file)
{
    // A folder does not open without backup semantics; a pipe, console or device (\\.\NUL, CON) opens but
    // is not a disk file, so it fails here instead of blocking or reading without end.
    const auto opened = CreateFileW (file.getFullPathName().toWideCharPointer(), GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);

    if (opened == INVALID_HANDLE_VALUE)
        return;

    BY_HANDLE_FILE_INFORMATION info {};

    if (GetFileType (opened) != FILE_TYPE_DISK || ! GetFileInformationByHandle (opened, &info)
         || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    {
        CloseHandle (opened);
        return;
    }

    handle = (std::intptr_t) opened;
    sizeWhenOpened = ((std::uint64_t) info.nFileSizeHigh << 32) | info.nFileSizeLow;
}

RegularFileHandle::~RegularFileHandle()
{
    if (sizeWhenOpened.has_value())
        CloseHandle ((HANDLE) handle);
}

std::int64_t RegularFileHandle::read (void* destination, size_t bytes)
{
    const auto wanted = (DWORD) juce::jmin ((size_t) 0x10000000, bytes);
    DWORD n = 0;

    if (! ReadFile ((HANDLE) handle, destination, wanted, &n, nullptr))
        return -1;

    return (std::int64_t) n;
}

} // namespace omro
