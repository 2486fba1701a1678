#include "model/RegularFileRead.h"

#include <windows.h>

namespace omro
{

bool readRegularFile (const juce::File& file, size_t maxBytes, juce::MemoryBlock& contents)
{
    contents.reset();

    if (file == juce::File())
        return false;

    // A folder does not open without backup semantics; the type is then checked on what was opened, so a
    // pipe, console or device (\\.\NUL, CON) fails at once instead of blocking or reading without end.
    const auto handle = CreateFileW (file.getFullPathName().toWideCharPointer(), GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
        return false;

    BY_HANDLE_FILE_INFORMATION info {};
    bool ok = GetFileType (handle) == FILE_TYPE_DISK
           && GetFileInformationByHandle (handle, &info)
           && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;

    if (ok)
    {
        const auto expected = ((unsigned long long) info.nFileSizeHigh << 32) | info.nFileSizeLow;
        contents.setSize ((size_t) juce::jmin ((unsigned long long) maxBytes, expected));
        size_t total = 0;

        // Read to the limit or the end, whichever comes first: the file may have grown since it was looked at.
        for (;;)
        {
            if (total == contents.getSize())
            {
                if (total >= maxBytes)
                    break;

                contents.setSize (juce::jmin (maxBytes, total + 65536));
            }

            const auto wanted = (DWORD) juce::jmin ((size_t) 0x10000000, contents.getSize() - total);
            DWORD n = 0;

            if (! ReadFile (handle, static_cast<char*> (contents.getData()) + total, wanted, &n, nullptr))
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

    CloseHandle (handle);

    if (! ok)
        contents.reset();

    return ok;
}

} // namespace omro
