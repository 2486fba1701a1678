#include "cli/ReservedFileNames.h"

namespace omro::cli
{

namespace
{
    // COM¹ to COM³ and LPT¹ to LPT³ (superscript digits) are reserved too.
    constexpr const wchar_t* reservedNames[] = {
        L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$",
        L"COM0", L"COM1", L"COM2", L"COM3", L"COM4", L"COM5", L"COM6", L"COM7", L"COM8", L"COM9",
        L"COM\u00b9", L"COM\u00b2", L"COM\u00b3",
        L"LPT0", L"LPT1", L"LPT2", L"LPT3", L"LPT4", L"LPT5", L"LPT6", L"LPT7", L"LPT8", L"LPT9",
        L"LPT\u00b9", L"LPT\u00b2", L"LPT\u00b3",
    };
}

// Windows looks at the name up to its first dot, without trailing blanks, in any case: "con.omro" and
// "NUL .txt" are the devices too.
bool isReservedDeviceName (const juce::File& file)
{
    const auto stem = file.getFileName().upToFirstOccurrenceOf (".", false, false).trimEnd();

    for (const auto* name : reservedNames)
        if (stem.equalsIgnoreCase (juce::String (name)))
            return true;

    return false;
}

} // namespace omro::cli
