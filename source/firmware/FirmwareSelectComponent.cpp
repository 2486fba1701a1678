/*
 * Offers the releases of a tree in a box and turns the selected row into a download address. Rows
 * and tree children share one order, so the row index alone identifies the release. The address is
 * worked out on request, not stored, and can still be read after the dialog has ended as long as
 * this component exists.
 */
#include "firmware/FirmwareSelectComponent.h"
#include "firmware/FirmwareCatalogue.h"

namespace vexlar
{

FirmwareSelectComponent::FirmwareSelectComponent (juce::ValueTree releasesToShow)
    : releases (releasesToShow)
{
    addAndMakeVisible (releaseBox);
    addAndMakeVisible (cancelButton);
    addAndMakeVisible (okButton);

    for (int i = 0; i < releases.getNumChildren(); ++i)
    {
        const auto release = releases.getChild (i);
        // Ids start at 1 because JUCE reserves 0 for no selection; releases with equal names still
        // get distinct ids.
        releaseBox.addItem (release.getProperty ("name").toString() + " v" + release.getProperty ("version").toString(), i + 1);
    }

    releaseBox.setSelectedItemIndex (0, juce::dontSendNotification);

    releaseBox.addListener (this);
    cancelButton.addListener (this);
    okButton.addListener (this);

    setSize (300, 200);
}

FirmwareSelectComponent::~FirmwareSelectComponent() = default;

juce::URL FirmwareSelectComponent::selectedFirmwareUrl() const
{
    // With no selection the index is -1, which firmwareUrlForRelease answers with an empty URL.
    return firmwareUrlForRelease (releases, releaseBox.getSelectedItemIndex());
}

void FirmwareSelectComponent::resized()
{
    releaseBox.setBounds (8, getHeight() / 2 - 24, getWidth() - 16, 24);

    auto strip = getLocalBounds().removeFromBottom (30).translated (-10, -10);
    cancelButton.setBounds (strip.removeFromRight (100));
    okButton.setBounds (strip.removeFromRight (100));
}

void FirmwareSelectComponent::buttonClicked (juce::Button* button)
{
    // Looked up at each click, since the component can be built before a dialog holds it.
    auto* dialog = findParentComponentOfClass<juce::DialogWindow>();

    if (dialog == nullptr)
        return;

    if (button == &okButton)
        dialog->exitModalState (1);
    else if (button == &cancelButton)
        dialog->closeButtonPressed();
}

// The selection is read when OK ends the dialog.
void FirmwareSelectComponent::comboBoxChanged (juce::ComboBox*) {}

} // namespace vexlar
