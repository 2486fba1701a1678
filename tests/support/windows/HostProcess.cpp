#include "support/HostProcess.h"
#include <windows.h>

namespace omro::test
{

namespace
{
    // Wine maps the Unix root to drive Z:.
    juce::File unixRootFolder()    { return juce::File ("Z:\\"); }
}

juce::String hostProgram (const juce::String& name)
{
    for (auto* folder : { "usr\\bin", "bin" })
    {
        const auto program = unixRootFolder().getChildFile (folder).getChildFile (name);

        if (program.existsAsFile())
            return program.getFullPathName();
    }

    return name;
}

juce::String hostPath (const juce::File& file)
{
    // Wine's kernel32 converts a Windows path into the Unix one (the caller frees the result).
    using ToUnix = char* (CDECL*) (LPCWSTR);
    static const auto toUnix = reinterpret_cast<ToUnix> (
        reinterpret_cast<void*> (::GetProcAddress (::GetModuleHandleW (L"kernel32.dll"), "wine_get_unix_file_name")));

    if (toUnix == nullptr)
        return file.getFullPathName();

    auto* converted = toUnix (file.getFullPathName().toWideCharPointer());

    if (converted == nullptr)
        return file.getFullPathName();

    const auto path = juce::String (juce::CharPointer_UTF8 (converted));
    ::HeapFree (::GetProcessHeap(), 0, converted);
    return path;
}

bool hostProcessIsFollowed()    { return false; }

} // namespace omro::test
