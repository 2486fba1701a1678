#include "ui/ParentConsole.h"

#include <cstdio>
#include <iostream>
#include <windows.h>

namespace omro
{

namespace
{
    // A handle that cmd or a script redirected to a file or a pipe; a windowed program started from a
    // console has none.
    bool isRedirected (DWORD which)
    {
        const auto handle = GetStdHandle (which);
        return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType (handle) != FILE_TYPE_UNKNOWN;
    }
}

void useParentConsole()
{
    const bool output = isRedirected (STD_OUTPUT_HANDLE);
    const bool errors = isRedirected (STD_ERROR_HANDLE);

    if ((output && errors) || ! AttachConsole (ATTACH_PARENT_PROCESS))
        return;

    if (! output && std::freopen ("CONOUT$", "w", stdout) != nullptr)
        std::cout.clear();

    if (! errors && std::freopen ("CONOUT$", "w", stderr) != nullptr)
        std::cerr.clear();
}

} // namespace omro
