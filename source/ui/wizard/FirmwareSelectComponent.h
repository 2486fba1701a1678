#pragma once

#include "ui/wizard/ChooserComponent.h"

namespace vexlar
{

// The release chooser: the content of the "Firmware Version" dialog, one item per release of the
// wizard's release tree, the newest selected, and last an item for a local image. OK ends the dialog
// with 1; Cancel closes it as its close button does (0).
class FirmwareSelectComponent final : public ChooserComponent
{
public:
    static const juce::String localFileText;

    explicit FirmwareSelectComponent (juce::ValueTree releases);
    ~FirmwareSelectComponent() override;

    // The download address of the selected release, or an empty URL (also for the local file's item).
    juce::URL selectedFirmwareUrl() const;

    // The version of the selected release ("" for the local file's item).
    juce::String selectedVersion() const;

    // Whether the item for a file on this computer is selected.
    bool isLocalFileChosen() const;

    juce::ComboBox& getReleaseBox()                 { return getList(); }

private:
    juce::ValueTree releases;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FirmwareSelectComponent)
};

} // namespace vexlar
