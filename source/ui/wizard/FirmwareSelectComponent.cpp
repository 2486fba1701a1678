#include "ui/wizard/FirmwareSelectComponent.h"
#include "firmware/FirmwareCatalogue.h"
#include "firmware/ReleaseVersions.h"
#include "firmware/WizardTexts.h"

namespace vexlar
{

const juce::String FirmwareSelectComponent::localFileText { juce::CharPointer_UTF8 (localFileChoiceText) };

FirmwareSelectComponent::FirmwareSelectComponent (juce::ValueTree releasesToShow)
    : releases (releasesToShow)
{
    auto& releaseBox = getList();

    for (int i = 0; i < releases.getNumChildren(); ++i)
    {
        const auto release = releases.getChild (i);
        releaseBox.addItem (release.getProperty ("name").toString() + " v" + release.getProperty ("version").toString(), i + 1);
    }

    // A local image needs no secret key combination (M) to reach.
    releaseBox.addItem (localFileText, releases.getNumChildren() + 1);

    // The server's order says nothing of which release is the newest.
    releaseBox.setSelectedItemIndex (juce::jmax (0, newestRelease (releases)), juce::dontSendNotification);
}

FirmwareSelectComponent::~FirmwareSelectComponent() = default;

juce::URL FirmwareSelectComponent::selectedFirmwareUrl() const
{
    return firmwareUrlForRelease (releases, getList().getSelectedItemIndex());
}

juce::String FirmwareSelectComponent::selectedVersion() const
{
    return releases.getChild (getList().getSelectedItemIndex()).getProperty ("version").toString();
}

bool FirmwareSelectComponent::isLocalFileChosen() const
{
    return getList().getSelectedItemIndex() == releases.getNumChildren();
}

} // namespace vexlar
