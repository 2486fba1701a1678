#pragma once

#include <juce_core/juce_core.h>

namespace vexlar
{

// What the firmware wizard says, once for the desktop's wizard and the page's (through its core).

constexpr const char* wizardTitle = "Firmware Upgrade";
constexpr const char* startWarningTitle = "Firmware Upgrader about to start";
constexpr const char* startWarning =
    "\n* IMPORTANT WARNING! *\n\nFAILURE TO FOLLOW THESE INSTRUCTIONS COULD DAMAGE YOUR DEVICE!!\n\n"
    "- Connect ONLY the device you want to update\n- Make sure the power supply is connected (if any)\n"
    "- Connect device directly to computer (no hub)\n- Do not touch device during firmware update";

constexpr const char* progressHeadingText = "Upgrade Progress";
constexpr const char* noteLabelText = "Note:";
constexpr const char* noteInstruction =
    "If your connected Vexlar product model name does not appear on the pull-down menu, "
    "select \"USB Audio Device\" as the MIDI In/Out device";

constexpr const char* deviceChooserTitle = "Choose Your Vexlar Device";
constexpr const char* alreadyInUpgradeModeText = "It looks like your device is already in firmware upgrade mode. \n"
                                                 "Please turn off and turn on the device and try again.";
constexpr const char* notUpgradableText = "This device is not able to be upgraded by this software.";

constexpr const char* wrongUpgradePortTitle = "Step 3";
constexpr const char* wrongUpgradePortText = "Please select the unit \"Vexlar firmware upgrade\"";
constexpr const char* portsNotOpenTitle = "Midi Device";
constexpr const char* portsNotOpenText = "Could not open the selected MIDI input device: ";    // then the port's name

constexpr const char* releaseChooserTitle = "Firmware Version";
constexpr const char* localFileChoiceText = "A file on this computer\xe2\x80\xa6";                 // UTF-8
constexpr const char* serverFailureAdvice = "Choose a firmware file (.bin) on this computer instead.";
constexpr const char* downloadFailedTitle = "Firmware Donwload";
constexpr const char* downloadFailedText = "Could not download firmware file";
constexpr const char* imageRefusedTitle = "Load File";
constexpr const char* downloadedImageName = "The downloaded file";                              // for an address without one

constexpr const char* uploadSucceededTitle = "Firmware Upgrade Success";
constexpr const char* uploadSucceededText = "Your firmware has been upgraded!";
constexpr const char* uploadFailedTitle = "Firmware Upgrade Error";

// After an upload whose port went away: where the wizard goes on once the device is back, which is in its
// upgrade mode unless the reset after the upload reached it.
juce::String portGoneAdvice();

// The button text and the instruction of a step (0..4); "Invalid Step" and nothing for another.
juce::String wizardStepName (int step, bool onlineMode);
juce::String wizardStepDescription (int step, bool onlineMode);

} // namespace vexlar
