/*
 * Runs a table of operating system types through upgradeRefusedOnSystem, which must refuse macOS
 * from 10.15 on and accept everything else listed, then asks about the host itself.
 */
#include "firmware/SystemGuard.h"
#include <gtest/gtest.h>

using namespace vexlar;

TEST (SystemGuard, refusesMacOS1015AndLaterIncludingVersionsJuceDoesNotName)
{
    using OS = juce::SystemStats;
    struct Case { OS::OperatingSystemType type; bool refused; };
    // For the 10.x releases the low bits hold the minor version, so the cast builds 10.4 without
    // needing a name for it.
    constexpr Case cases[] = {
        { OS::MacOSX_10_7, false }, { OS::MacOSX_10_14, false }, { (OS::OperatingSystemType) (OS::MacOSX | 4), false },
        { OS::MacOSX_10_15, true }, { OS::MacOS_11, true }, { OS::MacOS_13, true },
        { OS::MacOSX, true },           // a version after the last one JUCE names
        { OS::Linux, false }, { OS::Windows, false }, { OS::Windows10, false }, { OS::Windows11, false },
        { OS::iOS, false }, { OS::Android, false }, { OS::UnknownOS, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (upgradeRefusedOnSystem (c.type), c.refused) << std::hex << c.type;

    EXPECT_FALSE (upgradeRefusedOnThisSystem());    // the tests run on Linux
}
