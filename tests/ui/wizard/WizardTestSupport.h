#pragma once

#include "ui/wizard/FirmwareUpgradeComponent.h"
#include "simulation/SimulatedBootloader.h"
#include "ui/wizard/WizardPrompts.h"
#include "simulation/VirtualMidiPorts.h"
#include "support/LoopbackHttpServer.h"
#include <gtest/gtest.h>
#include <deque>

namespace vexlar::test
{

// Answers the wizard's boxes, dialogs and file chooser from a script, and records what was shown.
class FakeWizardPrompts final : public WizardPrompts
{
public:
    struct Box
    {
        juce::MessageBoxIconType icon;
        juce::String title, message;
    };

    bool askOkCancel (juce::MessageBoxIconType, const juce::String&, const juce::String&, juce::Component*) override;
    void showMessage (juce::MessageBoxIconType, const juce::String&, const juce::String&, juce::Component*) override;
    int runDialog (const juce::String& title, juce::Component& content, juce::Component* centreAround) override;
    juce::File chooseFileToOpen (const juce::String& title, const juce::File& initialFile, const juce::String& wildcard) override;
    int runWizard (std::unique_ptr<FirmwareUpgradeComponent> wizard, juce::Component* centreAround) override;

    // The device chooser picks the next of these names (each must be listed; "": OK on the one it selected
    // itself); none left: Cancel.
    std::deque<juce::String> deviceChoices;
    // The release chooser picks this item index; -1: Cancel; keepSelection: OK on the item it selected itself.
    static constexpr int keepSelection = -2;
    int releaseChoice = 0;
    // The file chooser returns this (File(): cancelled).
    juce::File fileToChoose;
    bool okCancelAnswer = true;
    std::function<int (FirmwareUpgradeComponent&)> onWizard;

    std::vector<Box> questions, boxes;
    juce::StringArray dialogTitles, chooserTitles, chooserWildcards;
    juce::StringArray deviceLists, releaseLists;    // the items each chooser offered, joined by "|"
    juce::StringArray preselectedDevices;           // the item each device chooser selected itself
    int wizardsRun = 0;
};

// A virtual device with fixed port names, which can refuse to be opened.
class NamedDevice final : public omro::VirtualDevice
{
public:
    explicit NamedDevice (juce::StringArray names, bool opens = true) : portNames (std::move (names)), canOpen (opens) {}

    juce::StringArray getOutputPortNames() const override   { return portNames; }
    juce::StringArray getInputPortNames() const override    { return portNames; }
    void messageReceived (const juce::String&, const juce::MidiMessage&) override {}
    bool canOpenOutput (const juce::String&) const override { return canOpen; }
    bool canOpenInput (const juce::String&) const override  { return canOpen; }

private:
    juce::StringArray portNames;
    bool canOpen;
};

// Waits shortened to a few milliseconds.
WizardOptions quickWizardOptions();

juce::MemoryBlock patternImage (size_t size, int seed = 0);

// Virtual ports with a simulated device, fake prompts, a scratch folder, and the wizard, destroyed first.
struct WizardRig
{
    // The device is the product its port names, or deviceProduct under a port that names none.
    explicit WizardRig (const juce::String& devicePort = "Zentrola Pro X", ProductCode code = 94, bool onlineMode = false,
                        ProductCode deviceProduct = noProductCode);
    ~WizardRig();

    // Clicks the step button (0..4), which must be enabled.
    void click (int step);

    // Which step buttons are enabled, as "1" and "0" from Connect to Upgrade.
    juce::String enabledButtons();

    juce::File writeImage (const juce::String& name, const juce::MemoryBlock& image);

    const FakeWizardPrompts::Box* lastBox() const { return prompts.boxes.empty() ? nullptr : &prompts.boxes.back(); }

    omro::VirtualMidiPorts ports;
    SimulatedBootloader bootloader;
    omro::ScopedMidiPorts scopedPorts { ports };
    FakeWizardPrompts prompts;
    ScopedWizardPrompts scopedPrompts { prompts };
    omro::test::ScratchFolder folder;
    std::unique_ptr<FirmwareUpgradeComponent> wizard;
};

} // namespace vexlar::test
