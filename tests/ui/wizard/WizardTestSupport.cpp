/*
 * Stands in for the user and the device while the upgrade wizard runs in a test. Boxes, choosers
 * and the wizard window are answered at once from scripted fields, and what each was given is
 * recorded for the test to check. The rig ties those prompts to a simulated bootloader on virtual
 * MIDI ports and calls the wizard's button handler directly. A test must therefore fill in the
 * answers before the click that needs them.
 */
#include "ui/wizard/WizardTestSupport.h"
#include "ui/wizard/UpgradeDeviceSelectComponent.h"
#include "ui/wizard/FirmwareSelectComponent.h"

namespace vexlar::test
{

namespace
{
    juce::String joinedItems (const juce::ComboBox& box)
    {
        juce::StringArray items;
        for (int i = 0; i < box.getNumItems(); ++i)
            items.add (box.getItemText (i));
        return items.joinIntoString ("|");
    }
}

bool FakeWizardPrompts::askOkCancel (juce::MessageBoxIconType icon, const juce::String& title,
                                     const juce::String& message, juce::Component*)
{
    questions.push_back ({ icon, title, message });
    return okCancelAnswer;
}

void FakeWizardPrompts::showMessage (juce::MessageBoxIconType icon, const juce::String& title,
                                     const juce::String& message, juce::Component*)
{
    boxes.push_back ({ icon, title, message });
}

// The dynamic type of the content tells which chooser is open; 1 stands for OK and 0 for Cancel.
// Lists and preselection are recorded before anything is selected, so they show what the wizard
// offered, even on a Cancel.
int FakeWizardPrompts::runDialog (const juce::String& title, juce::Component& content, juce::Component*)
{
    dialogTitles.add (title);

    if (auto* devices = dynamic_cast<UpgradeDeviceSelectComponent*> (&content))
    {
        auto& box = devices->getDeviceBox();
        deviceLists.add (joinedItems (box));
        preselectedDevices.add (devices->getSelectedDeviceName());

        if (deviceChoices.empty())
            return 0;

        const auto name = deviceChoices.front().isEmpty() ? devices->getSelectedDeviceName() : deviceChoices.front();
        deviceChoices.pop_front();

        // The synchronous notification lets the component react before its selected name is read
        // back below.
        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemText (i) == name)
                box.setSelectedItemIndex (i, juce::sendNotificationSync);

        EXPECT_EQ (devices->getSelectedDeviceName(), name) << "the device chooser does not list " << name;
        return 1;
    }

    if (auto* releases = dynamic_cast<FirmwareSelectComponent*> (&content))
    {
        auto& box = releases->getReleaseBox();
        releaseLists.add (joinedItems (box));

        // keepSelection is -2, so it must be tested before the negative check, which would take it
        // for a Cancel.
        if (releaseChoice == keepSelection)
            return 1;

        if (releaseChoice < 0)
            return 0;

        box.setSelectedItemIndex (releaseChoice, juce::sendNotificationSync);
        return 1;
    }

    // An unknown dialog fails the test but still returns, as a Cancel.
    ADD_FAILURE() << "unexpected dialog " << title;
    return 0;
}

juce::File FakeWizardPrompts::chooseFileToOpen (const juce::String& title, const juce::File&, const juce::String& wildcard)
{
    chooserTitles.add (title);
    chooserWildcards.add (wildcard);
    return fileToChoose;
}

int FakeWizardPrompts::runWizard (std::unique_ptr<FirmwareUpgradeComponent> wizard, juce::Component*)
{
    ++wizardsRun;
    // The parameter owns the wizard, so onWizard must not keep its reference after the call.
    return onWizard != nullptr ? onWizard (*wizard) : 0;
}

//==============================================================================
WizardOptions quickWizardOptions()
{
    WizardOptions o;
    o.missingPortPause = 1;
    o.eraseSettlePause = 0;
    o.activatePause = 0;
    o.afterUploadPause = 0;
    o.afterSuccessPause = 0;
    o.beforeReenablePause = 0;
    o.afterRunPause = 0;
    o.chooserCancelPause = 0;
    o.upload.pollMilliseconds = 5;
    o.upload.acknowledgementPolls = 40;
    o.upload.extraBlockPolls = 10;
    o.upload.paceMessages = false;
    return o;
}

juce::MemoryBlock patternImage (size_t size, int seed)
{
    juce::MemoryBlock image (size);
    auto* b = static_cast<juce::uint8*> (image.getData());
    // With seed 0 the bytes begin 7, 38, 69. The xor with i >> 8 makes the 256-byte pages differ:
    // byte 256 is 7 ^ 1 = 6, not 7 again, so a misplaced block shows up.
    for (size_t i = 0; i < size; ++i)
        b[i] = (juce::uint8) ((i * 31 + 7 + (size_t) seed) ^ (i >> 8));
    return image;
}

WizardRig::WizardRig (const juce::String& devicePort, ProductCode code, bool onlineMode, ProductCode deviceProduct)
    : bootloader (devicePort, isIdentified (deviceProduct) ? deviceProduct : identifyProduct (devicePort))
{
    // The mode is static and could be left on by an earlier test.
    FirmwareUpgradeComponent::setAnyPortMode (false);
    ports.attach (bootloader);
    wizard = std::make_unique<FirmwareUpgradeComponent> (code, onlineMode, quickWizardOptions());
}

WizardRig::~WizardRig()
{
    // The wizard goes while ports and prompts still exist, because destroying it can send a reset
    // to the device.
    wizard.reset();
    FirmwareUpgradeComponent::setAnyPortMode (false);
}

void WizardRig::click (int step)
{
    auto& button = wizard->getStepButton (step);
    // A failed assertion leaves only this method; the calling test goes on.
    ASSERT_TRUE (button.isEnabled()) << button.getButtonText() << " is disabled";
    wizard->buttonClicked (&button);
}

juce::String WizardRig::enabledButtons()
{
    juce::String states;
    for (int i = 0; i < FirmwareUpgradeComponent::numSteps; ++i)
        states << (wizard->getStepButton (i).isEnabled() ? "1" : "0");
    return states;
}

juce::File WizardRig::writeImage (const juce::String& name, const juce::MemoryBlock& image)
{
    auto file = folder.getChildFile (name);
    file.replaceWithData (image.getData(), image.getSize());
    return file;
}

} // namespace vexlar::test
