/*
 * Maps the operating system type to a yes or no on upgrading, and holds the warning texts that go
 * with a refusal.
 */
#include "firmware/SystemGuard.h"

namespace vexlar
{

const char* const refusedSystemTitle = "WARNING";
const char* const refusedSystemText = "Upgrading firmware on MacOS 10.15 or above may damage your Vexlar device! "
                                      "Please use Windows or lower version MacOS instead.";

bool upgradeRefusedOnSystem (juce::SystemStats::OperatingSystemType type)
{
    using OS = juce::SystemStats;

    // The family bit is tested first, since another system's larger value could pass the
    // comparison below.
    if ((type & OS::MacOSX) == 0)
        return false;

    return type == OS::MacOSX || type >= OS::MacOSX_10_15;
}

bool upgradeRefusedOnThisSystem()
{
    return upgradeRefusedOnSystem (juce::SystemStats::getOperatingSystemType());
}

} // namespace vexlar
