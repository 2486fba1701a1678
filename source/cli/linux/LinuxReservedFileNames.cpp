#include "cli/ReservedFileNames.h"

namespace omro::cli
{

// Devices live under /dev; any name elsewhere is a file.
bool isReservedDeviceName (const juce::File&)
{
    return false;
}

} // namespace omro::cli
