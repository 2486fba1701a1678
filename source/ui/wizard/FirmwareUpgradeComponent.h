#pragma once

#include "firmware/MidiInputHandler.h"
#include "firmware/ProductCatalogue.h"
#include "firmware/WizardTexts.h"
#include <juce_gui_basics/juce_gui_basics.h>

namespace vexlar
{

// What the launcher gives the wizard: its pauses, in milliseconds (the defaults are the product's; tests
// shorten them), and the port of the surface the editor is connected to.
struct WizardOptions
{
    juce::String editorPort;            // preselected by Connect's chooser where it is listed
    int missingPortPause = 1000;        // per retry while no MIDI input port exists (five retries)
    int eraseSettlePause = 1300;        // after the enter-upgrade-mode requests
    int activatePause = 500;            // before the upgrade port is chosen
    int afterUploadPause = 800;
    int afterSuccessPause = 600;
    int beforeReenablePause = 300;
    int afterRunPause = 600;
    int chooserCancelPause = 300;       // the device chooser's Cancel
    UploadOptions upload;
};

// Opens the firmware wizard as a modal dialog centred on a component, after the start-up warning when
// asked to. Returns the dialog's result, or 0 when the wizard did not open.
int launchFirmwareUpgrade (ProductCode code, juce::Component* centreAround, bool showWarning, bool onlineMode,
                           const WizardOptions& options = {});

// The firmware upgrade wizard: five steps, one button each (Connect, Erase, Activate, Load File or
// Select Version, Upgrade), a progress bar and the instructions of each step.
class FirmwareUpgradeComponent final : public juce::Component,
                                       public juce::Button::Listener,
                                       public UploadOwner
{
public:
    using MidiInputHandler = vexlar::MidiInputHandler;

    static constexpr int numSteps = 5;

    FirmwareUpgradeComponent (ProductCode code, bool onlineMode, WizardOptions options = {});
    ~FirmwareUpgradeComponent() override;

    // The button text and the instruction of a step (0..4).
    static juce::String stepName (int step, bool onlineMode);
    static juce::String stepDescription (int step, bool onlineMode);

    // T toggles it for every wizard of the process; each launch turns it off.
    static bool isAnyPortMode();
    static void setAnyPortMode (bool shouldBeOn);

    void setStep (int step);
    void updateStepButtons();
    void setStepButtonsEnabled (bool shouldBeEnabled);
    void setTitleSuffix (const juce::String& suffix);

    ProductCode getProductCode() const override         { return productCode; }
    void setUploadProgress (int value, int total) override;
    void setStatusText (const juce::String& text) override;

    void connectClicked();
    void eraseClicked();
    void activateClicked();
    void loadClicked();
    void upgradeClicked();

    // False while a step that runs the event loop (download, upload) is under way.
    bool canClose() const noexcept                      { return busySteps == 0; }

    // Whether the device was asked into its upgrade mode (Erase) and no upload has ended since.
    bool isDeviceInUpgradeMode() const noexcept         { return currentStep >= 1 && currentStep <= 3; }
    // Whether the wizard may close now: after Erase the user is asked first, as closing then may leave the
    // device without firmware.
    bool confirmClose();
    static constexpr const char* closeInUpgradeModeText =
        "The device is in its firmware upgrade mode: closing the wizard now may leave it without firmware "
        "until an upgrade has run to its end.\n\nClose the wizard all the same?";

    // Step 5's instruction once an image is loaded: what it is about to write.
    static juce::String upgradeDescription (const juce::String& imageShown);

    // Shown in the status line when the editor was asked to quit while a download or upload runs.
    static constexpr const char* quitNoticeText = "The editor will quit when the upgrade has ended.";

    // What the status line says while Connect waits for a MIDI input port to show up.
    static juce::String waitingForPortsText (int attempt, int attempts);

    // The step button the keyboard goes to: the next step's, else the last enabled one (none: null).
    juce::Component* getNextStepButton();

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    bool keyPressed (const juce::KeyPress&) override;

    int getCurrentStep() const noexcept                 { return currentStep; }
    double getProgress() const noexcept                 { return progress; }
    juce::String getTitle() const                       { return title; }
    juce::String getStatusText() const                  { return headingLabel.getText(); }
    bool isOnlineMode() const noexcept                  { return onlineMode; }
    ProductCode getIdentifiedProduct() const noexcept   { return identifiedProduct; }
    juce::String getDeviceName() const                  { return deviceName; }
    juce::String getUpgradePortName() const             { return upgradePortName; }
    juce::File getFirmwareFile() const                  { return firmwareFile; }
    juce::ValueTree getReleases() const                 { return releases; }
    const MidiInputHandler* getUploadHandler() const    { return handler.get(); }
    juce::TextButton& getStepButton (int step)          { return *stepButtons[step]; }
    juce::Label& getStepText (int step)                 { return *rowTexts[step]; }
    juce::ProgressBar& getProgressBar()                 { return progressBar; }

private:
    class BusyStep;

    void setTitle (const juce::String& newTitle);
    void showQuitNotice (bool shouldShow);
    void ensureHandler();
    void waitForInputPorts();
    void focusNextStep();
    void disableConnectAndErase();
    void chooseLocalFirmware();
    void downloadFirmware (const juce::URL& url, const juce::String& version);
    // Whether the upload can take the image just loaded; a refusal is shown, naming the image as given.
    bool acceptLoadedImage (const juce::String& shownName);
    // The image loaded, as step 5 names it: a release by its version and file name, a local file by name.
    void showImageToWrite (const juce::String& imageShown);
    // The product the port Connect chose is taken as, asking or telling the user where it names none;
    // noProductCode when it is not taken.
    ProductCode productOfChosenPort();

    const WizardOptions options;
    std::unique_ptr<juce::LookAndFeel> lookAndFeel;

    bool onlineMode;
    const bool defaultOnlineMode;
    ProductCode productCode;
    const ProductCode launcherProductCode;
    ProductCode identifiedProduct;
    juce::String deviceName, upgradePortName;
    juce::File firmwareFile;
    juce::ValueTree releases;
    std::unique_ptr<MidiInputHandler> handler;
    int currentStep = -1;
    double progress = 0.0;
    juce::CriticalSection stepLock;
    juce::String title { wizardTitle };
    juce::String statusText;
    bool quitNoticeShown = false;
    int busySteps = 0;

    juce::Label headingLabel;
    juce::ProgressBar progressBar { progress };
    juce::OwnedArray<juce::Label> columnHeadings, rowLabels, rowTexts;
    juce::Label noteLabel, noteText;
    juce::OwnedArray<juce::TextButton> stepButtons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FirmwareUpgradeComponent)
};

} // namespace vexlar
