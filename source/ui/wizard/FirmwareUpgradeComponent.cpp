#include "ui/wizard/FirmwareUpgradeComponent.h"
#include "ui/wizard/UpgradeDeviceSelectComponent.h"
#include "firmware/FirmwareCatalogue.h"
#include "ui/wizard/FirmwareSelectComponent.h"
#include "ui/FocusMarkLookAndFeel.h"
#include "firmware/PrivateTemporaryFolder.h"
#include "firmware/SystemGuard.h"
#include "firmware/UpgradeActivity.h"
#include "firmware/UpgradePorts.h"
#include "firmware/ConnectChoice.h"
#include "firmware/WizardTexts.h"
#include "ui/wizard/WizardPrompts.h"

#ifndef OMRO_OWNERSHIP_NOTICE
 #define OMRO_OWNERSHIP_NOTICE "Copyright (c) 2018-2020 Vexlar Audio Co. All rights reserved."
#endif

namespace vexlar
{

namespace
{
    constexpr const char* aboutTitle = "\n \nVexlar Firmware Upgrader\n\nV1.20  Build 5B";

    constexpr juce::uint32 textColour = 0xFF000000;
    constexpr juce::uint32 progressColour = 0xFF87CEEB;
    // The bar's empty part: light like the face, so that one text colour reads on it and on the sky blue.
    constexpr juce::uint32 progressBackgroundColour = 0xFFD8D8D8;

    // The labels are black as the product has them; a light face keeps them readable whatever the
    // window's background.
    constexpr juce::uint32 faceColour = 0xFFF0F0F0;

    // Which of the six rows (Step 1, Note, Step 2 .. Step 5) each step's row is.
    constexpr int rowOfStep[] = { 0, 2, 3, 4, 5 };
    constexpr int noteRow = 1;

    // Shared by the whole process, so a load step under way in one wizard also keeps another
    // wizard's from starting.
    bool loadStepRunning = false;
    // When on, Connect falls back to the launcher's product for a device it can't identify, and
    // Activate takes a port whatever its name.
    bool anyPortMode = false;

    // The window stays frozen: the product pauses the message thread here.
    void pause (int milliseconds)
    {
        // The end is fixed once, so the sleeps don't add up their own delays. A negative length
        // counts as 0 and returns at once.
        for (auto end = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, milliseconds);;)
        {
            const auto now = juce::Time::getMillisecondCounter();

            if (now >= end)
                break;

            // The last sleep is cut to what is left: a pause of 25 ms sleeps 10, 10 and about 5.
            juce::Thread::sleep ((int) juce::jmin<juce::uint32> (10, end - now));
        }
    }

    WizardPrompts& prompts()    { return WizardPrompts::current(); }

    // Runs the event loop, so that the wizard keeps painting what it says while it waits.
    void waitPainting (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, milliseconds);

        // Runs in slices of at most 50 ms, so 1000 ms takes about twenty. Clicks are delivered
        // during a slice, so a caller must first disable what may not be started meanwhile.
        for (auto now = juce::Time::getMillisecondCounter(); now < end; now = juce::Time::getMillisecondCounter())
            juce::MessageManager::getInstance()->runDispatchLoopUntil ((int) juce::jmin<juce::uint32> (50, end - now));
    }

    // With the default missingPortPause of 1000 ms this makes a wait of about five seconds at
    // most.
    constexpr int portWaitAttempts = 5;
}

// Keeps the window open while a step runs the event loop.
class FirmwareUpgradeComponent::BusyStep
{
public:
    // A count rather than a flag: if one step begins inside another's event loop, the window is
    // held until both have ended. The destructor takes the count back on every way out of a step,
    // early returns included.
    explicit BusyStep (FirmwareUpgradeComponent& w) : wizard (w)  { ++wizard.busySteps; }
    ~BusyStep()                                                  { --wizard.busySteps; }

private:
    FirmwareUpgradeComponent& wizard;
};

//==============================================================================
int launchFirmwareUpgrade (ProductCode code, juce::Component* centreAround, bool showWarning, bool onlineMode,
                           const WizardOptions& options)
{
    // The upload's pacing rule reads the system version itself (UploadOptions).
    FirmwareUpgradeComponent::setAnyPortMode (false);

    if (upgradeRefusedOnThisSystem())
    {
        prompts().showMessage (juce::MessageBoxIconType::WarningIcon, refusedSystemTitle, refusedSystemText, centreAround);
        return 0;
    }

    if (showWarning && ! prompts().askOkCancel (juce::MessageBoxIconType::InfoIcon, startWarningTitle,
                                                startWarning, centreAround))
        return 0;

    return prompts().runWizard (std::make_unique<FirmwareUpgradeComponent> (code, onlineMode, options), centreAround);
}

//==============================================================================
juce::String FirmwareUpgradeComponent::stepName (int step, bool online)
{
    return wizardStepName (step, online);
}

juce::String FirmwareUpgradeComponent::stepDescription (int step, bool online)
{
    return wizardStepDescription (step, online);
}

juce::String FirmwareUpgradeComponent::upgradeDescription (const juce::String& imageShown)
{
    return "Click \"" + stepName (4, false) + "\" to write " + imageShown + " into the device.";
}

bool FirmwareUpgradeComponent::isAnyPortMode()              { return anyPortMode; }
void FirmwareUpgradeComponent::setAnyPortMode (bool on)     { anyPortMode = on; }

//==============================================================================
FirmwareUpgradeComponent::FirmwareUpgradeComponent (ProductCode code, bool online, WizardOptions optionsToUse)
    : options (optionsToUse),
      onlineMode (online),
      defaultOnlineMode (online),
      productCode (code),
      launcherProductCode (code),
      identifiedProduct (code)
{
    if (onlineMode)
        releases = juce::ValueTree ("firmwares");

    auto setUpLabel = [this] (juce::Label& label, const juce::String& text, juce::Justification justification)
    {
        label.setText (text, juce::dontSendNotification);
        label.setJustificationType (justification);
        label.setColour (juce::Label::textColourId, juce::Colour (textColour));
        addAndMakeVisible (label);
    };

    setUpLabel (headingLabel, progressHeadingText, juce::Justification::centred);
    statusText = headingLabel.getText();

    progressBar.setPercentageDisplay (true);
    progressBar.setColour (juce::ProgressBar::foregroundColourId, juce::Colour (progressColour));
    progressBar.setColour (juce::ProgressBar::backgroundColourId, juce::Colour (progressBackgroundColour));
    addAndMakeVisible (progressBar);

    for (int i = 0; i < numSteps; ++i)
    {
        const auto stepText = "Step " + juce::String (i + 1);

        setUpLabel (*columnHeadings.add (new juce::Label()), stepText, juce::Justification::centred);
        setUpLabel (*rowLabels.add (new juce::Label()), stepText + ":", juce::Justification::topLeft);

        auto* text = rowTexts.add (new juce::Label());
        setUpLabel (*text, stepDescription (i, onlineMode), juce::Justification::topLeft);
        text->setMinimumHorizontalScale (1.0f);

        auto* button = stepButtons.add (new juce::TextButton (stepName (i, onlineMode)));
        button->addListener (this);
        addAndMakeVisible (button);
    }

    setUpLabel (noteLabel, noteLabelText, juce::Justification::topLeft);
    setUpLabel (noteText, noteInstruction, juce::Justification::topLeft);

    // The step buttons take the keyboard focus, with a mark on the one that has it; the focus given to
    // the wizard goes to its first enabled button.
    lookAndFeel = std::make_unique<FocusMarkLookAndFeel>();
    setLookAndFeel (lookAndFeel.get());
    setWantsKeyboardFocus (false);
    updateStepButtons();
    setSize (514, 464);
}

FirmwareUpgradeComponent::~FirmwareUpgradeComponent()
{
    // A device left in upgrade mode by an unfinished run goes back to its firmware.
    sendResetToUpgradePorts();
    // Members are destroyed in reverse order, which would take the labels and buttons away before
    // the handler. Released here, the handler still has a whole wizard as its owner.
    handler.reset();
    // The look and feel is a member and goes before the Component base does, so the component must
    // let go of it first.
    setLookAndFeel (nullptr);
}

//==============================================================================
void FirmwareUpgradeComponent::setStep (int step)
{
    {
        const juce::ScopedLock sl (stepLock);

        if (step < 0)
        {
            currentStep = -1;
            progress = 0.0;
        }
        else
        {
            progress = (step + 1) / (double) numSteps;
            currentStep = step;
        }
    }

    // Until an image is loaded step 5 has nothing of its own to name.
    if (currentStep < 3)
        rowTexts[4]->setText (stepDescription (4, onlineMode), juce::dontSendNotification);

    updateStepButtons();
}

void FirmwareUpgradeComponent::showImageToWrite (const juce::String& imageShown)
{
    rowTexts[4]->setText (upgradeDescription (imageShown), juce::dontSendNotification);
}

bool FirmwareUpgradeComponent::confirmClose()
{
    if (! isDeviceInUpgradeMode())
        return true;

    return prompts().askOkCancel (juce::MessageBoxIconType::WarningIcon, wizardTitle, closeInUpgradeModeText, this);
}

void FirmwareUpgradeComponent::updateStepButtons()
{
    // Enables the steps done, the current one and the next: -1 gives 1 button, 0 gives 2, 3 gives
    // all 5. Step 4 gives 6, which the loop's own bound limits to five. A step past the last
    // enables none.
    const int enabledCount = currentStep == -1 ? 1
                           : juce::isPositiveAndBelow (currentStep, numSteps) ? currentStep + 2
                           : 0;

    for (int i = 0; i < numSteps; ++i)
        stepButtons[i]->setEnabled (i < enabledCount);
}

// Ignores the current step; updateStepButtons or setStep brings the step's own set of buttons
// back.
void FirmwareUpgradeComponent::setStepButtonsEnabled (bool shouldBeEnabled)
{
    for (auto* button : stepButtons)
        button->setEnabled (shouldBeEnabled);
}

void FirmwareUpgradeComponent::setTitleSuffix (const juce::String& suffix)
{
    setTitle (suffix.isEmpty() ? juce::String (wizardTitle) : wizardTitle + juce::String (": ") + suffix);
}

void FirmwareUpgradeComponent::setTitle (const juce::String& newTitle)
{
    title = newTitle;

    // Outside a dialog the title is only kept, for getTitle to return.
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->setName (title);
}

void FirmwareUpgradeComponent::setUploadProgress (int value, int total)
{
    // The upload fills the last fifth of the bar: 50 of 100 gives 0.8 + 0.1 = 0.9. total must be
    // above zero. Multiplying by 0.2 first keeps the whole sum in floating point.
    progress = 0.8 + 0.2 * value / (double) total;
}

void FirmwareUpgradeComponent::setStatusText (const juce::String& text)
{
    // Kept without the quit notice, which is added only to what the label shows. showQuitNotice
    // can then add or drop the notice by passing this text through again.
    statusText = text;
    headingLabel.setText (quitNoticeShown ? text + "  " + quitNoticeText : text, juce::dontSendNotification);
}

void FirmwareUpgradeComponent::showQuitNotice (bool shouldShow)
{
    quitNoticeShown = shouldShow;
    setStatusText (statusText);
}

void FirmwareUpgradeComponent::ensureHandler()
{
    // An existing handler is kept, since it carries the open ports and the loaded image from one
    // step to the next. connectClicked drops it when the product changes.
    if (handler == nullptr)
        handler = std::make_unique<MidiInputHandler> (*this, options.upload);
}

void FirmwareUpgradeComponent::disableConnectAndErase()
{
    stepButtons[0]->setEnabled (false);
    stepButtons[1]->setEnabled (false);
}

//==============================================================================
void FirmwareUpgradeComponent::connectClicked()
{
    onlineMode = defaultOnlineMode;
    deviceName = {};
    setStep (-1);

    waitForInputPorts();

    // The surface the editor works with is most likely the one to upgrade.
    const auto editorPort = options.editorPort;
    UpgradeDeviceSelectComponent chooser (options.chooserCancelPause, [&editorPort] (const juce::String& name) { return name == editorPort; });

    if (prompts().runDialog (deviceChooserTitle, chooser, this) != 1)
    {
        setTitleSuffix ({});
        return;
    }

    deviceName = chooser.getSelectedDeviceName();
    identifiedProduct = productCode = productOfChosenPort();

    if (! isIdentified (productCode))
        return;

    // The handler takes its product when created: a run for another product gets a new one, so that the
    // erase parameter and the file rule are that product's.
    if (handler != nullptr && handler->getProductCode() != productCode)
        handler.reset();

    setTitleSuffix (productName (productCode));
    setStep (0);
}

void FirmwareUpgradeComponent::waitForInputPorts()
{
    if (! listMidiPorts (false).isEmpty())
        return;

    // The wait is said in words and the window keeps painting, so that it never looks frozen; no step
    // can be started meanwhile, and the window stays open until the wait is over.
    const BusyStep busy (*this);
    const UpgradeActivity::Scope activity ([this] { showQuitNotice (true); });
    // Taken from statusText and not from the label, so a quit notice on show isn't saved as part
    // of the status.
    const auto previousStatus = statusText;
    setStepButtonsEnabled (false);

    for (int attempt = 1; attempt <= portWaitAttempts; ++attempt)
    {
        setStatusText (waitingForPortsText (attempt, portWaitAttempts));
        waitPainting (options.missingPortPause);
        setTitleSuffix ("(" + juce::String (attempt) + ")");

        // Looks again after each wait, so a port that appears during the third one ends the loop
        // after about three seconds by default. If none appears the method returns all the same,
        // and Connect goes on to its chooser.
        if (! listMidiPorts (false).isEmpty())
            break;
    }

    setStatusText (previousStatus);
    showQuitNotice (false);
    // Gives back the buttons of the current step; as connectClicked has set -1, that is Connect
    // alone.
    updateStepButtons();
}

juce::String FirmwareUpgradeComponent::waitingForPortsText (int attempt, int attempts)
{
    return "No MIDI device found yet: waiting for one to be connected (" + juce::String (attempt) + " of "
           + juce::String (attempts) + ")...";
}

void FirmwareUpgradeComponent::eraseClicked()
{
    setStep (0);

    // An empty name is not looked up. Without an output the step stays at 0, which leaves Connect
    // and Erase enabled for another try.
    auto output = deviceName.isNotEmpty() ? omro::openOutputByName (omro::MidiPorts::current(), deviceName) : nullptr;

    if (output == nullptr)
        return;

    sendUpgradeRequests (*output, productCode);
    setStep (1);
    // The port stays open through this pause and is closed after it.
    pause (options.eraseSettlePause);
    output.reset();
}

void FirmwareUpgradeComponent::activateClicked()
{
    setStep (1);
    pause (options.activatePause);
    ensureHandler();
    disableConnectAndErase();

    // Whichever product was erased, its upgrade port is the one to choose now.
    UpgradeDeviceSelectComponent chooser (options.chooserCancelPause, isUpgradePortName);

    if (prompts().runDialog (deviceChooserTitle, chooser, this) != 1)
    {
        setStep (1);
        stepButtons[0]->setEnabled (true);
        return;
    }

    upgradePortName = chooser.getSelectedDeviceName();

    if (! anyPortMode && ! isUpgradePortName (upgradePortName))
    {
        prompts().showMessage (juce::MessageBoxIconType::WarningIcon, wrongUpgradePortTitle, wrongUpgradePortText, this);
        setStep (1);
        stepButtons[0]->setEnabled (true);
        return;
    }

    handler->openPorts (upgradePortName);

    if (handler->portsOpen())
    {
        setStep (2);
        stepButtons[0]->setEnabled (false);
    }
    else
    {
        prompts().showMessage (juce::MessageBoxIconType::InfoIcon, portsNotOpenTitle, portsNotOpenText + upgradePortName, this);
        setStep (1);
        stepButtons[0]->setEnabled (true);
    }
}

void FirmwareUpgradeComponent::loadClicked()
{
    // The download runs the event loop, which may deliver another click of this button.
    if (loadStepRunning)
        return;

    const juce::ScopedValueSetter<bool> running (loadStepRunning, true);
    const BusyStep busy (*this);

    setStep (2);
    disableConnectAndErase();
    ensureHandler();

    if (onlineMode)
    {
        releases = juce::ValueTree ("firmwares");

        const auto fetched = [this]
        {
            const UpgradeActivity::Scope activity ([this] { showQuitNotice (true); });
            return fetchFirmwareList (identifiedProduct, releases);
        }();

        showQuitNotice (false);

        if (releases.getNumChildren() > 0)
        {
            FirmwareSelectComponent chooser (releases);

            if (prompts().runDialog (releaseChooserTitle, chooser, this) != 1)
                return;

            if (! chooser.isLocalFileChosen())
            {
                downloadFirmware (chooser.selectedFirmwareUrl(), chooser.selectedVersion());
                return;
            }
        }
        else if (fetched.getErrorMessage() != noMatchingFirmwareText)
        {
            // An empty list leads to the local file chooser; a server that could not be asked is said first,
            // so that the chooser does not come as a surprise.
            prompts().showMessage (juce::MessageBoxIconType::WarningIcon, stepName (3, true),
                                   fetched.getErrorMessage() + "\n" + serverFailureAdvice, this);
        }
    }

    chooseLocalFirmware();
}

void FirmwareUpgradeComponent::downloadFirmware (const juce::URL& url, const juce::String& version)
{
    // Deleted with its private folder when this step ends, after the handler has read it.
    const PrivateTemporaryFolder temporary;
    firmwareFile = temporary.getChildFile ("firmware");

    auto downloaded = [&]
    {
        const UpgradeActivity::Scope activity ([this] { showQuitNotice (true); });
        return downloadFirmwareImage (url, firmwareFile);
    }();

    showQuitNotice (false);

    if (downloaded.failed())
    {
        prompts().showMessage (juce::MessageBoxIconType::WarningIcon, downloadFailedTitle, downloadFailedText, this);
        return;
    }

    handler->loadFirmware (firmwareFile);

    if (! acceptLoadedImage (url.getFileName().isNotEmpty() ? url.getFileName() : juce::String (downloadedImageName)))
        return;

    setStep (3);
    disableConnectAndErase();
    showImageToWrite ("version " + version + (url.getFileName().isNotEmpty() ? " (" + url.getFileName() + ")" : juce::String()));
}

bool FirmwareUpgradeComponent::acceptLoadedImage (const juce::String& shownName)
{
    // Refused now, while another file can still be chosen, rather than by the upload.
    const auto check = handler->checkImage (shownName);

    if (check.failed())
        prompts().showMessage (juce::MessageBoxIconType::WarningIcon, imageRefusedTitle, check.getErrorMessage(), this);

    return check.wasOk();
}

void FirmwareUpgradeComponent::chooseLocalFirmware()
{
    const auto file = prompts().chooseFileToOpen ("Choose The Firmware File", firmwareFile, "*.bin");

    if (file == juce::File())
        return;

    firmwareFile = file;

    const auto code = handler->getProductCode();

    if (! isMatchingFirmwareFile (code, file.getFileName().toLowerCase()))
    {
        prompts().showMessage (juce::MessageBoxIconType::WarningIcon, imageRefusedTitle,
                               notMatchingFirmwareText (code, file.getFileName()), this);
        return;
    }

    handler->loadFirmware (file);

    if (! acceptLoadedImage (file.getFileName()))
        return;

    setStep (3);
    disableConnectAndErase();
    showImageToWrite ("the file " + file.getFileName());
}

void FirmwareUpgradeComponent::upgradeClicked()
{
    const BusyStep busy (*this);

    // A quit asked for meanwhile waits for the end of this step, result box included: cut short, the
    // upload would leave the device without firmware.
    const UpgradeActivity::Scope activity ([this] { showQuitNotice (true); });

    setStep (3);
    disableConnectAndErase();
    ensureHandler();
    setStepButtonsEnabled (false);

    const auto result = handler->uploadFirmware();
    // A device whose port went away comes back in its upgrade mode, where Connect would refuse it: the
    // run goes on from Activate instead, and Erase stays at hand for one that comes back as itself.
    const bool portWentAway = result.failed() && handler->didPortGoAway();
    handler->closePorts();
    pause (options.afterUploadPause);
    setStatusText (wizardTitle);

    if (result.wasOk())
    {
        prompts().showMessage (juce::MessageBoxIconType::InfoIcon, uploadSucceededTitle, uploadSucceededText, this);
        pause (options.afterSuccessPause);
        setStep (4);
    }
    else
    {
        prompts().showMessage (juce::MessageBoxIconType::WarningIcon, uploadFailedTitle,
                               result.getErrorMessage() + (portWentAway ? "\n" + portGoneAdvice() : juce::String()), this);
    }

    pause (options.beforeReenablePause);
    setStepButtonsEnabled (true);
    setStep (portWentAway ? 1 : -1);
    pause (options.afterRunPause);

    if (! portWentAway)
        deviceName = {};

    upgradePortName = {};
    quitNoticeShown = false;
    setStatusText (wizardTitle);
}

//==============================================================================
void FirmwareUpgradeComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (faceColour));
}

void FirmwareUpgradeComponent::resized()
{
    const int w = getWidth();
    // Five columns of 96 make 480, centred in the width: at 514 the first starts at 17 and the
    // last at 401, ending at 491.
    const int x0 = w / 2 - 240;

    headingLabel.setBounds (0, 10, w, 20);
    progressBar.setBounds (40, 36, w - 80, 24);

    for (int i = 0; i < numSteps; ++i)
    {
        const int x = x0 + 96 * i;
        columnHeadings[i]->setBounds (x, 66, 90, 20);
        stepButtons[i]->setBounds (x, 92, 90, 20);
    }

    auto placeRow = [&] (int row, juce::Label& label, juce::Label& text)
    {
        // Rows are 56 apart: the Note is at 186 and Step 5 at 410, so its 50 high text ends at
        // 460, just inside the height of 464.
        const int y = 130 + 56 * row;
        label.setBounds (x0, y, 70, 20);
        text.setBounds (x0 + 76, y, w - (x0 + 70) - 20, 50);
    };

    for (int i = 0; i < numSteps; ++i)
        placeRow (rowOfStep[i], *rowLabels[i], *rowTexts[i]);

    placeRow (noteRow, noteLabel, noteText);
}

void FirmwareUpgradeComponent::buttonClicked (juce::Button* button)
{
    // The cast pointer is only compared with those in the array. A button that isn't among them
    // gives -1 and returns without moving the focus.
    switch (stepButtons.indexOf (static_cast<juce::TextButton*> (button)))
    {
        case 0: connectClicked(); break;
        case 1: eraseClicked(); break;
        case 2: activateClicked(); break;
        case 3: loadClicked(); break;
        case 4: upgradeClicked(); break;
        default: return;
    }

    // The keyboard goes on where the run goes on: Return again starts the next step.
    focusNextStep();
}

juce::Component* FirmwareUpgradeComponent::getNextStepButton()
{
    // After Erase currentStep is 1, so this is button 2, Activate. The limits keep -1 at Connect
    // and the last step at Upgrade.
    auto* next = stepButtons[juce::jlimit (0, numSteps - 1, currentStep + 1)];

    if (next->isEnabled())
        return next;

    for (int i = numSteps; --i >= 0;)
        if (stepButtons[i]->isEnabled())
            return stepButtons[i];

    return nullptr;
}

void FirmwareUpgradeComponent::focusNextStep()
{
    // JUCE gives the focus only to a component that is on screen, so a wizard not showing is left
    // alone.
    if (auto* next = getNextStepButton(); next != nullptr && isShowing())
        next->grabKeyboardFocus();
}

bool FirmwareUpgradeComponent::keyPressed (const juce::KeyPress& key)
{
    const auto code = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode());
    const juce::String anyPortMark (anyPortMode ? "." : "");

    // Space presses the focused step button, as Return does.
    if (key.isKeyCode (juce::KeyPress::spaceKey))
    {
        for (auto* button : stepButtons)
        {
            if (button->hasKeyboardFocus (false) && button->isEnabled())
            {
                button->triggerClick();
                return true;
            }
        }
    }

    if (key.getKeyCode() == juce::KeyPress::F1Key)
    {
        // Its box runs the event loop until it is closed: an upload's waits must not be spent in it.
        auto showAbout = [safe = juce::Component::SafePointer<FirmwareUpgradeComponent> (this)]
        {
            if (safe != nullptr)
                prompts().showMessage (juce::MessageBoxIconType::NoIcon, aboutTitle, OMRO_OWNERSHIP_NOTICE, safe.getComponent());
        };

        if (! UpgradeActivity::holdWhileRunning (showAbout, "wizard's about box"))
            showAbout();
    }
    else if (code == 'T')
    {
        anyPortMode = ! anyPortMode;
        setTitle (wizardTitle + juce::String (anyPortMode ? "." : ""));
    }
    else if (code == 'M')
    {
        onlineMode = ! onlineMode;
        setTitle (wizardTitle + anyPortMark + (onlineMode ? "" : " [M]"));
    }

    return juce::Component::keyPressed (key);
}

//==============================================================================
ProductCode FirmwareUpgradeComponent::productOfChosenPort()
{
    const auto choice = readConnectChoice (deviceName, launcherProductCode, anyPortMode);

    switch (choice.kind)
    {
        case ConnectChoice::Kind::identified:
            return choice.product;

        case ConnectChoice::Kind::unnamedDevice:
            // The note sends users here when their model's name is missing: on their word it is the product
            // the wizard was opened for.
            if (prompts().askOkCancel (juce::MessageBoxIconType::QuestionIcon, wizardTitle,
                                       unnamedDeviceQuestion (deviceName, choice.product), this))
                return choice.product;

            break;

        case ConnectChoice::Kind::inUpgradeMode:
            prompts().showMessage (juce::MessageBoxIconType::InfoIcon, wizardTitle, alreadyInUpgradeModeText, this);
            return noProductCode;

        case ConnectChoice::Kind::notUpgradable:
            break;
    }

    prompts().showMessage (juce::MessageBoxIconType::InfoIcon, wizardTitle, notUpgradableText, this);
    return noProductCode;
}

} // namespace vexlar
