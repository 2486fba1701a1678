/*
 * Builds the button names and instructions of the wizard's five steps, and the advice shown when a
 * port has gone, as plain English text. The instructions for steps 0, 1, 2 and 4 take the button's
 * name from wizardStepName, so a renamed button carries through to them.
 */
#include "firmware/WizardTexts.h"

#ifndef OMRO_MAKER_WEBSITE
 #define OMRO_MAKER_WEBSITE "www.example.com"
#endif

namespace vexlar
{

juce::String wizardStepName (int step, bool online)
{
    switch (step)
    {
        case 0: return "Connect";
        case 1: return "Erase";
        case 2: return "Activate";
        case 3: return online ? "Select Version" : "Load File";
        case 4: return "Upgrade";
        default: return "Invalid Step";
    }
}

juce::String wizardStepDescription (int step, bool online)
{
    switch (step)
    {
        case 0: return "Please connect your Vexlar device and click \"" + wizardStepName (0, online) + "\" button to create the connection.";
        case 1: return "Click \"" + wizardStepName (1, online) + "\" button to enter into \"Firmware upgrade mode\".";
        case 2: return "Click \"" + wizardStepName (2, online) + "\" button to activate the \"Firmware upgrade mode\".";
        case 3:
            // Both texts of step 3 spell their button's name out, so a new name in wizardStepName
            // has to be repeated here.
            if (online)
                return "Click \"Select Version\", the process will automatically search for the most up to date "
                       "firmware for your device at our website.";

            return juce::String ("Download the latest firmware on \"") + OMRO_MAKER_WEBSITE
                   + "\", then click the \"Load File\" button to browse the firmware file.";
        case 4: return "Click \"" + wizardStepName (4, online) + "\" to start the file upload process.";
        default: return {};
    }
}

juce::String portGoneAdvice()
{
    // Steps 1 and 2 are named the same in either mode, so the true passed here changes nothing.
    return "Plug the device in again, then click \"" + wizardStepName (2, true) + "\" to choose its upgrade port, or \""
           + wizardStepName (1, true) + "\" first if it shows under its own name again.";
}

} // namespace vexlar
