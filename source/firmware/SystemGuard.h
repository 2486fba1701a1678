#pragma once

#include <juce_core/juce_core.h>

namespace vexlar
{

// Upgrading firmware from macOS 10.15 and later can damage the device, so the wizard and the command
// line refuse it there. JUCE names the macOS versions it knew when it was released and reports every
// later one as plain MacOSX, which compares below 10.15: such a version is refused too.
bool upgradeRefusedOnSystem (juce::SystemStats::OperatingSystemType type);
bool upgradeRefusedOnThisSystem();

// The warning that goes with the refusal.
extern const char* const refusedSystemTitle;
extern const char* const refusedSystemText;

} // namespace vexlar
