// The editor itself, its firmware wizard uploading an image to a simulated ZentrolaPro X over the virtual
// ports, asked to quit in the middle of the upload in one way:
//
//   omro_quit_during_upgrade WAY REPORT
//
// WAY: escape, close-button, window-manager (needs a window manager and wmctrl), system-quit,
// quit-command, sigint, sigterm or framework-quit. What happens goes to the file REPORT, one line each, in order.
// The device holds its answer to the third block until the quit has been asked, so the request always
// comes in the middle of the upload.

#include "ui/MainWindow.h"
#include "ui/ZentrolaProXApplication.h"
#include "simulation/VirtualMidiPorts.h"
#include "ui/wizard/UpgradeDeviceSelectComponent.h"
#include "ui/wizard/FirmwareUpgradeComponent.h"
#include "ui/wizard/NativeWizardPrompts.h"
#include "simulation/SimulatedBootloader.h"
#include "firmware/UpgradeActivity.h"
#include "firmware/UpgradePorts.h"
#include <csignal>
#include <unistd.h>

namespace
{
constexpr int heldBlock = 2;
constexpr size_t imageSize = 5 * 512;

juce::MemoryBlock patternImage()
{
    juce::MemoryBlock image (imageSize);
    auto* b = static_cast<juce::uint8*> (image.getData());
    for (size_t i = 0; i < imageSize; ++i)
        b[i] = (juce::uint8) ((i * 13 + 5) ^ (i >> 9));
    return image;
}

// The wizard's prompts: the device choosers and the file chooser answered at once, boxes reported; the
// wizard itself runs in its real window.
class ScriptedPrompts final : public vexlar::WizardPrompts
{
public:
    std::function<void (const juce::String&)> report;
    std::function<void (vexlar::FirmwareUpgradeComponent&)> onWizard;
    juce::StringArray deviceChoices { "Zentrola Pro X", vexlar::upgradePortName };
    juce::File image;

    bool askOkCancel (juce::MessageBoxIconType, const juce::String&, const juce::String&, juce::Component*) override
    {
        return true;
    }

    void showMessage (juce::MessageBoxIconType, const juce::String& title, const juce::String& message, juce::Component*) override
    {
        report ("box: " + title + ": " + message);
    }

    int runDialog (const juce::String&, juce::Component& content, juce::Component*) override
    {
        auto* chooser = dynamic_cast<vexlar::UpgradeDeviceSelectComponent*> (&content);

        if (chooser == nullptr || deviceChoices.isEmpty())
            return 0;

        auto& box = chooser->getDeviceBox();

        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemText (i) == deviceChoices[0])
                box.setSelectedItemIndex (i, juce::sendNotificationSync);

        deviceChoices.remove (0);
        return 1;
    }

    juce::File chooseFileToOpen (const juce::String&, const juce::File&, const juce::String&) override
    {
        return image;
    }

    int runWizard (std::unique_ptr<vexlar::FirmwareUpgradeComponent> wizard, juce::Component* centreAround) override
    {
        onWizard (*wizard);
        return vexlar::NativeWizardPrompts().runWizard (std::move (wizard), centreAround);
    }
};
}

class QuitDuringUpgradeApplication final : public omro::ZentrolaProXApplication,
                                           private juce::Timer
{
public:
    // Its arguments are its own, no file for the editor to open.
    juce::StringArray getEditorArguments() override { return {}; }

    void initialise (const juce::String& commandLine) override
    {
        const auto arguments = getCommandLineParameterArray();
        way = arguments[0];
        reportFile = juce::File (arguments[1]);
        reportFile.replaceWithText ({});

        ports.attach (bootloader);

        // Held on a clock that stands still until the quit has been asked.
        bootloader.setClock ([this] { return quitAsked ? 1u : 0u; });
        bootloader.setAnswerDelay (vexlar::SimulatedBootloader::Phase::block, 1, heldBlock);

        folder.createDirectory();
        prompts.image = folder.getChildFile ("zentrola_pro_x_v9.9.bin");
        prompts.image.replaceWithData (image.getData(), image.getSize());
        prompts.report = [this] (const juce::String& line) { report (line); };
        prompts.onWizard = [this] (vexlar::FirmwareUpgradeComponent& w) { wizard = &w; };

        omro::ZentrolaProXApplication::initialise (commandLine);

        juce::MessageManager::callAsync ([this]
        {
            vexlar::WizardOptions options;      // the upload's waits as the product has them
            options.eraseSettlePause = options.activatePause = options.afterUploadPause = 0;
            options.afterSuccessPause = options.beforeReenablePause = options.afterRunPause = 0;
            report ("wizard ended with " + juce::String (vexlar::launchFirmwareUpgrade (94, findMainWindow(), false, false, options)));
        });

        startTimer (10);
    }

    void shutdown() override
    {
        stopTimer();
        report ("shutdown");
        report (juce::String ("image ") + (bootloader.imageEquals (image) ? "equals" : "differs from") + " the file");
        report (juce::String ("device ") + (bootloader.isInUpgradeMode() ? "still in" : "out of") + " upgrade mode");
        omro::ZentrolaProXApplication::shutdown();
        folder.deleteRecursively();
    }

    void systemRequestedQuit() override
    {
        if (quitAsked)
        {
            report ("quit asked again");
        }
        else
        {
            report ("quit asked: " + way);
            quitAsked = true;
        }

        omro::ZentrolaProXApplication::systemRequestedQuit();

        if (vexlar::UpgradeActivity::isRunning())
            report ("held: " + (wizard != nullptr ? wizard->getStatusText() : juce::String ("no wizard")));

        bootloader.sendDueAnswers();
    }

private:
    void report (const juce::String& line)
    {
        reportFile.appendText (line + "\n");
    }

    omro::MainWindow* findMainWindow() const
    {
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* window = dynamic_cast<omro::MainWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
                return window;

        return nullptr;
    }

    // Clicks the wizard's steps in turn, then asks to quit once the held block has been sent.
    void timerCallback() override
    {
        if (wizard == nullptr)
            return;

        if (nextStep < vexlar::FirmwareUpgradeComponent::numSteps)
        {
            auto& button = wizard->getStepButton (nextStep);

            if (wizard->getCurrentStep() == nextStep - 1 && button.isEnabled())
            {
                ++nextStep;
                button.triggerClick();
            }

            return;
        }

        if (! quitTriggered && bootloader.getReceived().blockNumbers.size() > heldBlock)
        {
            quitTriggered = true;
            askToQuit();
        }
    }

    void askToQuit()
    {
        auto* window = findMainWindow();

        if (way == "escape")
            window->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        else if (way == "close-button")
            window->closeButtonPressed();
        else if (way == "window-manager")
            windowManagerClose.start (juce::StringArray { "wmctrl", "-i", "-c",
                                                          "0x" + juce::String::toHexString ((juce::pointer_sized_int) window->getWindowHandle()) }, 0);
        else if (way == "system-quit")
            systemRequestedQuit();
        else if (way == "sigint" || way == "sigterm")
            ::kill (::getpid(), way == "sigint" ? SIGINT : SIGTERM);
        else if (way == "quit-command")
            perform (juce::ApplicationCommandTarget::InvocationInfo (juce::StandardApplicationCommandIDs::quit));
        else if (way == "framework-quit")
        {
            report ("quit asked: " + way);
            quitAsked = true;
            juce::JUCEApplication::quit();
            bootloader.sendDueAnswers();
        }
        else
        {
            report ("unknown way " + way);
            quit();
        }
    }

    juce::String way;
    juce::File reportFile;
    juce::File folder { juce::File::createTempFile ("quit-during-upgrade") };
    juce::MemoryBlock image { patternImage() };

    omro::VirtualMidiPorts ports;
    vexlar::SimulatedBootloader bootloader { "Zentrola Pro X" };
    omro::ScopedMidiPorts scopedPorts { ports };
    ScriptedPrompts prompts;
    vexlar::ScopedWizardPrompts scopedPrompts { prompts };

    vexlar::FirmwareUpgradeComponent* wizard = nullptr;
    int nextStep = 0;
    bool quitTriggered = false, quitAsked = false;
    juce::ChildProcess windowManagerClose;
};

START_JUCE_APPLICATION (QuitDuringUpgradeApplication)
