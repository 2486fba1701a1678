#include "firmware/NewPrivateFile.h"

#include <windows.h>

namespace vexlar
{

// CREATE_NEW fails on any existing name, a link included; the file inherits the access list of its
// folder, which is the user's own temporary folder.
bool writeNewPrivateFile (const juce::File& target, const juce::MemoryBlock& data)
{
    const auto handle = CreateFileW (target.getFullPathName().toWideCharPointer(), GENERIC_WRITE, 0, nullptr,
                                     CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
        return false;

    auto* bytes = static_cast<const char*> (data.getData());
    size_t written = 0;

    while (written < data.getSize())
    {
        DWORD n = 0;
        const auto wanted = (DWORD) juce::jmin ((size_t) 0x10000000, data.getSize() - written);

        if (! WriteFile (handle, bytes + written, wanted, &n, nullptr) || n == 0)
            break;

        written += (size_t) n;
    }

    const bool closed = CloseHandle (handle) != 0;

    if (written != data.getSize() || ! closed)
    {
        target.deleteFile();
        return false;
    }

    return true;
}

// The user's temporary folder is closed to other users on Windows; CreateDirectoryW fails on any name
// that exists already, so the folder is always one made here.
juce::File createNewPrivateFolder (const juce::File& parent, const juce::String& prefix)
{
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const auto candidate = parent.getChildFile (prefix + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()));

        if (CreateDirectoryW (candidate.getFullPathName().toWideCharPointer(), nullptr))
            return candidate;

        if (GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }

    return {};
}

} // namespace vexlar
