#include "cli/Console.h"

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <iostream>
#include <streambuf>
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

namespace omro::cli
{

namespace
{
    bool isConsole (HANDLE handle)
    {
        DWORD mode = 0;
        return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode (handle, &mode);
    }

    // A console shows bytes in its output code page, an OEM one (437, 850, ...), which turns UTF-8 accents
    // into box characters; told to take UTF-8 instead, it decodes each write on its own, and the C runtime
    // writes to a console a byte at a time. So what goes to a console is handed over as wide text, whole
    // characters only: a character's last bytes may come with the next write.
    class ConsoleText : public std::streambuf
    {
    public:
        explicit ConsoleText (HANDLE console) : console (console)   { setp (buffer, buffer + sizeof (buffer)); }

    protected:
        int_type overflow (int_type c) override
        {
            if (! writeWholeCharacters())
                return traits_type::eof();

            if (c != traits_type::eof())
            {
                *pptr() = (char) c;
                pbump (1);
            }

            return traits_type::not_eof (c);
        }

        int sync() override
        {
            return writeWholeCharacters() ? 0 : -1;
        }

    private:
        bool writeWholeCharacters()
        {
            auto* const begin = pbase();
            auto* const end = pptr();
            auto* whole = end;

            // Back over the continuation bytes to the lead byte of the last character: it waits when
            // some of its bytes are still to come.
            auto* lead = end;
            int following = 0;

            while (lead > begin && following < 3 && (((unsigned char) lead[-1]) & 0xc0) == 0x80)
            {
                --lead;
                ++following;
            }

            if (lead > begin)
            {
                const auto byte = (unsigned char) lead[-1];
                const int length = byte >= 0xf0 ? 4 : byte >= 0xe0 ? 3 : byte >= 0xc0 ? 2 : 1;

                if (length > following + 1)
                    whole = lead - 1;
            }

            bool ok = true;

            if (whole > begin)
            {
                const auto wide = juce::String::fromUTF8 (begin, (int) (whole - begin));
                const auto* text = wide.toWideCharPointer();
                const auto length = (DWORD) wcslen (text);
                DWORD written = 0;
                ok = length == 0 || WriteConsoleW (console, text, length, &written, nullptr);
            }

            const auto waiting = end - whole;
            std::memmove (buffer, whole, (size_t) waiting);
            setp (buffer, buffer + sizeof (buffer));
            pbump ((int) waiting);
            return ok;
        }

        HANDLE console;
        char buffer[4096];
    };

    // Kept to the very end: the streams are flushed once more as the program ends.
    void writeWideTextTo (HANDLE handle, std::ostream& stream)
    {
        if (isConsole (handle))
            stream.rdbuf (new ConsoleText (handle));
    }
}

void prepareConsole()
{
    std::fflush (stdout);
    std::fflush (stderr);
    _setmode (_fileno (stdout), _O_BINARY);
    _setmode (_fileno (stderr), _O_BINARY);

    // A file or a pipe gets the UTF-8 bytes as they are.
    writeWideTextTo (GetStdHandle (STD_OUTPUT_HANDLE), std::cout);
    writeWideTextTo (GetStdHandle (STD_ERROR_HANDLE), std::cerr);
}

juce::StringArray getArguments (int, char**)
{
    juce::StringArray args;
    int count = 0;

    if (auto* wide = CommandLineToArgvW (GetCommandLineW(), &count))
    {
        for (int i = 1; i < count; ++i)
            args.add (juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (wide[i]))));

        LocalFree (wide);
    }

    return args;
}

} // namespace omro::cli
