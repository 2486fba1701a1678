#pragma once

#include <juce_core/juce_core.h>

namespace omro::cli
{

// Whether the system keeps the file's name for a device, so that writing to it would reach the device
// and not a file: CON, NUL, COM1 and the like on Windows, whatever the extension. Nothing on Linux.
bool isReservedDeviceName (const juce::File& file);
constexpr const char* reservedNameReason = "is a name Windows keeps for a device (CON, PRN, AUX, NUL, COM1, LPT1, ...)";

} // namespace omro::cli
