/*
 * Runs the firmware upgrade wizard against a simulated bootloader and checks which steps it
 * offers, what it shows and which bytes reach the device. A full run is the clicks 0 to 4:
 * Connect, Erase, Activate, Load File or Select Version, and Upgrade. The current step is the last
 * one completed, or -1 before the first and after a finished run. Online tests put a loopback
 * catalogue server in place before the rig, because its address is set globally. Tests that add a
 * device of their own destroy the wizard and detach that device before it goes out of scope.
 */
#include "ui/wizard/WizardTestSupport.h"
#include "firmware/UpgradeActivity.h"
#include "ui/wizard/UpgradeDeviceSelectComponent.h"
#include "firmware/FirmwareCatalogue.h"
#include "ui/wizard/FirmwareSelectComponent.h"
#include "firmware/UpgradePorts.h"
#include "ui/FocusMarkLookAndFeel.h"

using namespace vexlar;
using namespace vexlar::test;
using Icon = juce::MessageBoxIconType;
using Phase = SimulatedBootloader::Phase;
using Fault = SimulatedBootloader::Fault;

namespace
{
// Both sentences are compared in full, so the blank before the line break counts. They are
// namespace-scope strings, which lets a test table below keep raw pointers into them.
const juce::String upgradeModeSentence = "It looks like your device is already in firmware upgrade mode. \n"
                                     "Please turn off and turn on the device and try again.";
const juce::String notUpgradableSentence = "This device is not able to be upgraded by this software.";

void expectBox (const FakeWizardPrompts::Box* box, Icon icon, const juce::String& title, const juce::String& message)
{
    // The fatal assertion returns from this helper when there is no box, which keeps the reads
    // below off a null pointer. The calling test goes on with its next line.
    ASSERT_NE (box, nullptr) << "no box shown; expected " << title;
    EXPECT_EQ (box->icon, icon) << title;
    EXPECT_EQ (box->title, title);
    EXPECT_EQ (box->message, message);
}

// Connect on the device's port, Erase, Activate on the upgrade port.
void runToActivated (WizardRig& rig, const juce::String& devicePort = "Zentrola Pro X")
{
    // Connect takes the first name and Activate the second, so the list is empty afterwards: a
    // later device chooser is cancelled unless the test fills it again.
    rig.prompts.deviceChoices = { devicePort, upgradePortName };
    rig.click (0);
    rig.click (1);
    // Erase makes the simulated device offer the upgrade port in place of its own. Without that,
    // Activate's chooser would not list the name scripted for it.
    ASSERT_TRUE (rig.bootloader.isInUpgradeMode());
    rig.click (2);
    ASSERT_EQ (rig.wizard->getCurrentStep(), 2);
}

// A server with the ZentrolaPro X catalogue and two of its images.
struct CatalogueServer
{
    CatalogueServer()
    {
        // The release chooser built from this has index 0 for v1.0, 1 for v1.2, 2 for v9.9 and 3
        // for the local file entry. The entry with pid 130 belongs to another product and takes no
        // index. v9.9 names an image that is never written, so its download fails.
        folder.getChildFile ("firmware-special.xml").replaceWithText (R"XML(<?xml version="1.0"?>
<firmwares>
  <fw pid="94" name="ZentrolaPro X" version="1.0" fw="x/zentrola_pro_x_v1.0.bin"/>
  <fw pid="130" name="ZentrolaPro XS" version="1.1" fw="xs/zentrola_pro_xs_v1.1.bin"/>
  <fw pid="94" name="ZentrolaPro X" version="1.2" fw="x/zentrola_pro_x_v1.2.bin"/>
  <fw pid="94" name="ZentrolaPro X" version="9.9" fw="x/missing.bin"/>
</firmwares>
)XML");
        folder.getChildFile ("x").createDirectory();
        write ("x/zentrola_pro_x_v1.0.bin", first);
        write ("x/zentrola_pro_x_v1.2.bin", second);
        // Tests change or delete files in the folder after this point and expect the server to
        // answer accordingly, so nothing here may depend on its contents being read at the start.
        server = std::make_unique<omro::test::LoopbackHttpServer> (folder.getFolder());
        setFirmwareServerBaseUrl (server->getBaseUrl());
    }

    // The address is global and would outlive this server; a later test would otherwise ask a port
    // where nothing answers any more.
    ~CatalogueServer() { setFirmwareServerBaseUrl ({}); }

    void write (const juce::String& path, const juce::MemoryBlock& image)
    {
        folder.getChildFile (path).replaceWithData (image.getData(), image.getSize());
    }

    // The sizes differ as well as the bytes, so the image size alone, 1100 or 2048, tells which
    // release was loaded.
    juce::MemoryBlock first = patternImage (1100, 1), second = patternImage (2048, 2);
    // Declared before the server, so the server is destroyed while its folder object still exists.
    omro::test::ScratchFolder folder;
    std::unique_ptr<omro::test::LoopbackHttpServer> server;
};

// Holds after a run that ended in success or in an upload error with the port still there. The
// upload handler must still exist here, since its ports are checked; it is the next Connect that
// drops it.
void expectReadyForAnotherRun (WizardRig& rig)
{
    EXPECT_EQ (rig.wizard->getCurrentStep(), -1);
    EXPECT_EQ (rig.wizard->getProgress(), 0.0);
    EXPECT_EQ (rig.enabledButtons(), "10000");
    // This text tells a wizard that has finished a run from a fresh one, which says "Upgrade
    // Progress".
    EXPECT_EQ (rig.wizard->getStatusText(), "Firmware Upgrade");
    EXPECT_TRUE (rig.wizard->getDeviceName().isEmpty());
    EXPECT_TRUE (rig.wizard->getUpgradePortName().isEmpty());
    EXPECT_FALSE (rig.wizard->getUploadHandler()->portsOpen());
}
}

//==============================================================================
TEST (FirmwareWizard, wholeRunWithALocalImageLeavesTheImageInTheDevice)
{
    WizardRig rig;
    const auto image = patternImage (1500);
    // Name and size both matter: a local file must match *zentrola_pro_x_* for this product and
    // hold 512 to 63487 bytes, or step 4 refuses it.
    rig.prompts.fileToChoose = rig.writeImage ("zentrola_pro_x_v1.2.bin", image);
    rig.prompts.deviceChoices = { "Zentrola Pro X", upgradePortName };

    rig.click (0);
    EXPECT_EQ (rig.wizard->getTitle(), "Firmware Upgrade: ZentrolaPro X");
    EXPECT_EQ (rig.enabledButtons(), "11000");
    // Progress is a fifth for each completed step: step 0 gives 0.2, and step 3 further down gives
    // 0.8.
    EXPECT_DOUBLE_EQ (rig.wizard->getProgress(), 0.2);

    rig.click (1);
    EXPECT_TRUE (rig.bootloader.isInUpgradeMode());
    EXPECT_EQ (rig.enabledButtons(), "11100");

    rig.click (2);
    EXPECT_EQ (rig.wizard->getUpgradePortName(), upgradePortName);
    EXPECT_TRUE (rig.wizard->getUploadHandler()->portsOpen());
    // Setting step 2 by itself would give "11110". A completed Activate also takes Connect away,
    // and a completed load takes Erase away as well, giving "00111" instead of "11111".
    EXPECT_EQ (rig.enabledButtons(), "01110");

    rig.click (3);
    EXPECT_EQ (rig.prompts.chooserTitles, juce::StringArray ("Choose The Firmware File"));
    EXPECT_EQ (rig.prompts.chooserWildcards, juce::StringArray ("*.bin"));
    EXPECT_EQ (rig.wizard->getUploadHandler()->getImageSize(), 1500u);
    EXPECT_EQ (rig.enabledButtons(), "00111");
    EXPECT_DOUBLE_EQ (rig.wizard->getProgress(), 0.8);
    // Step 5 names what it is about to write.
    EXPECT_EQ (rig.wizard->getStepText (4).getText(), "Click \"Upgrade\" to write the file zentrola_pro_x_v1.2.bin into the device.");

    rig.click (4);
    EXPECT_TRUE (rig.bootloader.imageEquals (image));
    // The device has left upgrade mode by the time the click returns, so success includes its
    // restart and not just the last block.
    EXPECT_FALSE (rig.bootloader.isInUpgradeMode());
    expectBox (rig.lastBox(), Icon::InfoIcon, "Firmware Upgrade Success", "Your firmware has been upgraded!");
    // The success box is the only one of the whole run, so no earlier step warned about anything.
    EXPECT_EQ (rig.prompts.boxes.size(), 1u);
    expectReadyForAnotherRun (rig);
    EXPECT_EQ (rig.wizard->getStepText (4).getText(), "Click \"Upgrade\" to start the file upload process.");
}

TEST (FirmwareWizard, wholeRunWithAReleaseFromTheCatalogueServer)
{
    // Built before the rig, so the address is set when the wizard starts, and destroyed after it,
    // so the wizard is gone before the server stops.
    CatalogueServer server;
    WizardRig rig ("Zentrola Pro X", 94, true);

    EXPECT_EQ (rig.wizard->getStepButton (3).getButtonText(), "Select Version");
    runToActivated (rig);

    rig.prompts.releaseChoice = 1;
    rig.click (3);
    // Entries 0 and 1 are the device choosers of Connect and Activate.
    EXPECT_EQ (rig.prompts.dialogTitles[2], "Firmware Version");
    EXPECT_EQ (rig.prompts.releaseLists, juce::StringArray ("ZentrolaPro X v1.0|ZentrolaPro X v1.2|ZentrolaPro X v9.9|"
                                                            + FirmwareSelectComponent::localFileText));
    // Picking a release must not open the file chooser as well.
    EXPECT_TRUE (rig.prompts.chooserTitles.isEmpty());
    EXPECT_EQ (rig.wizard->getUploadHandler()->getImageSize(), 2048u);
    EXPECT_EQ (rig.wizard->getCurrentStep(), 3);
    EXPECT_EQ (rig.enabledButtons(), "00111");
    EXPECT_EQ (rig.wizard->getStepText (4).getText(), "Click \"Upgrade\" to write version 1.2 (zentrola_pro_x_v1.2.bin) into the device.");

    // The downloaded image lived in a temporary file only while the step ran.
    EXPECT_TRUE (rig.wizard->getFirmwareFile().isAChildOf (juce::File::getSpecialLocation (juce::File::tempDirectory)));
    EXPECT_FALSE (rig.wizard->getFirmwareFile().exists());

    // The downloaded file no longer exists at this point, so the upload has to work from the image
    // the handler took in during step 4.
    rig.click (4);
    EXPECT_TRUE (rig.bootloader.imageEquals (server.second));
    expectBox (rig.lastBox(), Icon::InfoIcon, "Firmware Upgrade Success", "Your firmware has been upgraded!");
    expectReadyForAnotherRun (rig);
}

TEST (FirmwareWizard, aFailedDownloadWarnsAndLoadsNothing)
{
    CatalogueServer server;
    WizardRig rig ("Zentrola Pro X", 94, true);
    runToActivated (rig);

    rig.prompts.releaseChoice = 2;     // its image is not on the server: 404
    rig.click (3);

    expectBox (rig.lastBox(), Icon::WarningIcon, "Firmware Donwload", "Could not download firmware file");
    // A size of 0 shows that nothing reached the handler. The step stays at 2, from which Load can
    // be tried again, while Upgrade needs step 3.
    EXPECT_EQ (rig.wizard->getUploadHandler()->getImageSize(), 0u);
    EXPECT_EQ (rig.wizard->getCurrentStep(), 2);
    EXPECT_FALSE (rig.wizard->getFirmwareFile().exists());
}

TEST (FirmwareWizard, anEmptyCatalogueOrACancelledReleaseChoice)
{
    // The server knows releases, but none of this product: the local file chooser follows, silently.
    {
        CatalogueServer server;
        // Product 117 is looked up in firmware.xml, not in firmware-special.xml. The file has to
        // be there: a missing list would be answered with 404 and bring up a warning box, while a
        // list that merely lacks the product must not.
        server.folder.getChildFile ("firmware.xml").replaceWithText (R"(<firmwares><fw pid="118" version="1.0" fw="h.bin"/></firmwares>)");
        WizardRig rig ("Harbex M", 117, true);
        runToActivated (rig, "Harbex M");
        // No file is scripted, so the chooser is cancelled in turn; what counts is that it opened.
        rig.click (3);
        EXPECT_EQ (rig.prompts.chooserTitles, juce::StringArray ("Choose The Firmware File"));
        EXPECT_TRUE (rig.prompts.boxes.empty());
    }
    // A cancelled release choice ends the step with nothing loaded.
    {
        CatalogueServer server;
        WizardRig rig ("Zentrola Pro X", 94, true);
        runToActivated (rig);
        rig.prompts.releaseChoice = -1;
        rig.click (3);
        // Cancel means cancel: it must not be taken as a wish for a local file, as the last entry
        // of the list would be.
        EXPECT_TRUE (rig.prompts.chooserTitles.isEmpty());
        EXPECT_EQ (rig.wizard->getCurrentStep(), 2);
        EXPECT_EQ (rig.wizard->getUploadHandler()->getImageSize(), 0u);
    }
}

TEST (FirmwareWizard, aServerThatCannotBeAskedIsSaidBeforeTheFileChooserOpens)
{
    // Added to the message of every case, since the file chooser opens right after the box.
    const juce::String advice = "\nChoose a firmware file (.bin) on this computer instead.";

    struct Case { const char* what; std::function<void (CatalogueServer&)> breakServer; juce::String message; };
    const Case cases[] {
        { "nothing listens", [] (CatalogueServer&) {
              // Overrides the address that the CatalogueServer has just set. Its own server keeps
              // running but is not asked.
              setFirmwareServerBaseUrl ("http://127.0.0.1:" + juce::String (omro::test::LoopbackHttpServer::findUnusedPort()) + "/"); },
          "The firmware server is currently unavailable." },
        { "no catalogue for the product (404)", [] (CatalogueServer& s) { s.folder.getChildFile ("firmware-special.xml").deleteFile(); },
          "The firmware server has no firmware list for ZentrolaPro X (firmware-special.xml: HTTP 404)." },
        { "not XML", [] (CatalogueServer& s) { s.folder.getChildFile ("firmware-special.xml").replaceWithText ("<html"); },
          "Error connecting to server" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        CatalogueServer server;
        // Comes after the server's constructor, which writes the catalogue and sets the address
        // and would undo the damage if it ran later.
        c.breakServer (server);
        WizardRig rig ("Zentrola Pro X", 94, true);
        runToActivated (rig);

        // Name and size are acceptable, so the step can still complete with the local file and
        // reach step 3 after the warning.
        rig.prompts.fileToChoose = rig.writeImage ("zentrola_pro_x_local.bin", patternImage (1024));
        rig.click (3);

        expectBox (rig.lastBox(), Icon::WarningIcon, "Select Version", c.message + advice);
        // With no usable catalogue the release chooser is skipped, not shown empty.
        EXPECT_TRUE (rig.prompts.releaseLists.isEmpty());
        EXPECT_EQ (rig.prompts.chooserTitles, juce::StringArray ("Choose The Firmware File"));
        EXPECT_EQ (rig.wizard->getCurrentStep(), 3);
    }
}

TEST (FirmwareWizard, theReleaseChoosersLastEntryTakesALocalFileAndTheNewestIsSelectedFirst)
{
    {
        CatalogueServer server;
        WizardRig rig ("Zentrola Pro X", 94, true);
        runToActivated (rig);

        const auto image = patternImage (1536, 3);
        rig.prompts.fileToChoose = rig.writeImage ("zentrola_pro_x_local.bin", image);
        // Items 0 to 2 are the releases of this product, so 3 is the local file entry.
        rig.prompts.releaseChoice = 3;
        rig.click (3);

        EXPECT_EQ (rig.prompts.chooserTitles, juce::StringArray ("Choose The Firmware File"));
        EXPECT_EQ (rig.prompts.chooserWildcards, juce::StringArray ("*.bin"));
        EXPECT_TRUE (rig.prompts.boxes.empty());
        EXPECT_EQ (rig.wizard->getCurrentStep(), 3);
        // The wizard names the user's own file here, not a temporary one as it does after a
        // download.
        EXPECT_EQ (rig.wizard->getFirmwareFile(), rig.prompts.fileToChoose);

        rig.click (4);
        EXPECT_TRUE (rig.bootloader.imageEquals (image));
    }
    // OK on what the chooser selected itself: the newest release, listed first here.
    {
        CatalogueServer server;
        // As text "1.9" sorts after "1.10", but as a version 1.10 is the newer one. The two
        // entries point at images of different size, so the 2048 bytes expected below stand for
        // 1.10 and 1100 would mean that 1.9 was chosen.
        server.folder.getChildFile ("firmware-special.xml").replaceWithText (R"(<firmwares>
  <fw pid="94" name="ZentrolaPro X" version="1.10" fw="x/zentrola_pro_x_v1.2.bin"/>
  <fw pid="94" name="ZentrolaPro X" version="1.9" fw="x/zentrola_pro_x_v1.0.bin"/>
</firmwares>)");
        WizardRig rig ("Zentrola Pro X", 94, true);
        runToActivated (rig);
        rig.prompts.releaseChoice = FakeWizardPrompts::keepSelection;
        rig.click (3);
        EXPECT_EQ (rig.wizard->getUploadHandler()->getImageSize(), (juce::uint32) server.second.getSize());
    }
}

//==============================================================================
TEST (FirmwareWizard, stepButtonsAndProgressFollowTheStep)
{
    WizardRig rig;
    EXPECT_EQ (rig.enabledButtons(), "10000");

    struct Case { int step; const char* enabled; double progress; };
    // Button i is enabled while i is at most step + 1, and progress is (step + 1) / 5. Step 1 thus
    // enables buttons 0 to 2 and gives 0.4. Any step below 0 behaves like -1. Step 5 lies past the
    // end: it enables nothing, and its progress is not clamped but goes on to 1.2.
    constexpr Case cases[] = {
        { 0, "11000", 0.2 }, { 1, "11100", 0.4 }, { 2, "11110", 0.6 }, { 3, "11111", 0.8 },
        { 4, "11111", 1.0 }, { -1, "10000", 0.0 }, { -7, "10000", 0.0 }, { 5, "00000", 1.2 },
    };

    for (const auto& c : cases)
    {
        rig.wizard->setStep (c.step);
        EXPECT_EQ (rig.enabledButtons(), c.enabled) << "step " << c.step;
        EXPECT_DOUBLE_EQ (rig.wizard->getProgress(), c.progress) << "step " << c.step;
    }

    rig.wizard->setStepButtonsEnabled (false);
    EXPECT_EQ (rig.enabledButtons(), "00000");
    // Enabling sets all five buttons and does not bring back the pattern of the current step,
    // which was "00000" at step 5. A caller that wants the pattern has to set the step.
    rig.wizard->setStepButtonsEnabled (true);
    EXPECT_EQ (rig.enabledButtons(), "11111");

    // The upload fills the last fifth of the bar: 512 of 1027 bytes give 0.8 + 0.2 * 0.4985, about
    // 0.8997. The step was left at 5 above, so the value depends on the bytes alone.
    rig.wizard->setUploadProgress (512, 1027);
    EXPECT_DOUBLE_EQ (rig.wizard->getProgress(), 0.8 + 0.2 * 512 / 1027.0);
}

TEST (FirmwareWizard, buildsItsStepsTextsAndLayout)
{
    for (bool online : { false, true })
    {
        FirmwareUpgradeComponent wizard (94, online, quickWizardOptions());
        EXPECT_EQ (wizard.getWidth(), 514);
        EXPECT_EQ (wizard.getHeight(), 464);
        EXPECT_EQ (wizard.getStatusText(), "Upgrade Progress");

        const juce::StringArray names { "Connect", "Erase", "Activate", online ? "Select Version" : "Load File", "Upgrade" };

        for (int i = 0; i < 5; ++i)
        {
            EXPECT_EQ (wizard.getStepButton (i).getButtonText(), names[i]);
            // The buttons start 96 pixels apart and are 90 wide, which leaves gaps of 6. The last
            // one starts at 17 + 4 * 96 = 401 and ends at 491, inside the width of 514.
            EXPECT_EQ (wizard.getStepButton (i).getBounds(), juce::Rectangle<int> (17 + 96 * i, 92, 90, 20));
            EXPECT_EQ (wizard.getStepText (i).findColour (juce::Label::textColourId), juce::Colour (0xFF000000));
        }

        // Rows: Step 1, Note, Step 2 .. Step 5, 56 pixels apart.
        EXPECT_EQ (wizard.getStepText (0).getBounds(), juce::Rectangle<int> (93, 130, 407, 50));
        // The Note takes the row below step 1, so from index 1 on a text stands one row lower than
        // its index: index 1 at 130 + 2 * 56 = 242 and index 4 at 130 + 5 * 56 = 410.
        EXPECT_EQ (wizard.getStepText (1).getBounds(), juce::Rectangle<int> (93, 242, 407, 50));
        EXPECT_EQ (wizard.getStepText (4).getBounds(), juce::Rectangle<int> (93, 410, 407, 50));

        EXPECT_EQ (wizard.getStepText (0).getText(),
                   "Please connect your Vexlar device and click \"Connect\" button to create the connection.");
        const auto loadText = wizard.getStepText (3).getText();

        // The offline text quotes an address that is not compared. Its fixed start and end take 98
        // characters together, so a length over 100 shows that something stands between the
        // quotes.
        if (online)
            EXPECT_EQ (loadText, "Click \"Select Version\", the process will automatically search for the most up to date "
                                 "firmware for your device at our website.");
        else
            EXPECT_TRUE (loadText.startsWith ("Download the latest firmware on \"")
                         && loadText.endsWith ("\", then click the \"Load File\" button to browse the firmware file.")
                         && loadText.length() > 100) << loadText;
    }

    // The percentage reads on the bar's filled and empty part alike (at least 4.5 : 1, as for body text).
    {
        FirmwareUpgradeComponent wizard (94, true, quickWizardOptions());
        auto& bar = wizard.getProgressBar();
        const auto background = bar.findColour (juce::ProgressBar::backgroundColourId);
        const auto foreground = bar.findColour (juce::ProgressBar::foregroundColourId);
        EXPECT_EQ (foreground, juce::Colour (0xFF87CEEB));

        // A single text colour has to serve both parts of the bar, because the filled edge can run
        // through the middle of the percentage.
        const auto text = FocusMarkLookAndFeel::progressTextColour (background, foreground);
        EXPECT_GE (FocusMarkLookAndFeel::contrastRatio (text, foreground), 4.5) << text.toDisplayString (false);
        EXPECT_GE (FocusMarkLookAndFeel::contrastRatio (text, background), 4.5) << text.toDisplayString (false);

        // And it is drawn so: the middle of the "40%" has text-coloured pixels.
        wizard.setStep (1);
        // The text is centred, so at this width it lies around x = 217; the loop below looks at 27
        // pixels to either side of that and leaves out the top and bottom edges.
        bar.setBounds (0, 0, 434, 24);
        const auto image = bar.createComponentSnapshot (bar.getLocalBounds());
        int textPixels = 0;

        for (int x = 190; x < 244; ++x)
            for (int y = 4; y < 20; ++y)
                textPixels += FocusMarkLookAndFeel::contrastRatio (image.getPixelAt (x, y), text) < 1.5 ? 1 : 0;

        EXPECT_GT (textPixels, 20);
    }

    // Valid indices are 0 to 4. One outside them gives a fixed name or an empty description and is
    // not an error.
    EXPECT_EQ (FirmwareUpgradeComponent::stepName (5, true), "Invalid Step");
    EXPECT_TRUE (FirmwareUpgradeComponent::stepDescription (-1, true).isEmpty());
}

//==============================================================================
TEST (FirmwareWizard, connectRefusesAPortItCannotIdentify)
{
    // An unnamed device is asked about first: refused only when the user does not confirm it.
    struct Case { const char* port; bool asked; const char* message; };
    const Case cases[] = { { "Vexlar firmware upgrade", false, upgradeModeSentence.toRawUTF8() },
                           { "Some synthesizer", false, notUpgradableSentence.toRawUTF8() },
                           { "USB Audio Device", true, notUpgradableSentence.toRawUTF8() } };

    for (const auto& c : cases)
    {
        WizardRig rig;
        // The rig's own device stays attached too, so the chooser lists both and the scripted name
        // decides which is taken.
        NamedDevice other ({ c.port });
        rig.ports.attach (other);
        rig.prompts.deviceChoices = { c.port };
        // This answer matters only for the third case, the one that asks. The other two are
        // refused without a question whatever is set here.
        rig.prompts.okCancelAnswer = false;

        rig.click (0);
        EXPECT_EQ (rig.prompts.questions.size(), c.asked ? 1u : 0u) << c.port;
        expectBox (rig.lastBox(), Icon::InfoIcon, "Firmware Upgrade", c.message);
        EXPECT_EQ (rig.wizard->getCurrentStep(), -1) << c.port;
        EXPECT_EQ (rig.enabledButtons(), "10000");
        // The extra device is declared after the rig and so destroyed before it. The wizard and
        // the port list must both have let go of it by then.
        rig.wizard.reset();
        rig.ports.detach (other);
    }
}

// The note sends users to "USB Audio Device" when their model's name is missing: confirmed as the product
// the wizard was opened for, it leads on to an upgrade of that product.
TEST (FirmwareWizard, aConfirmedUsbAudioDeviceIsUpgradedAsTheLaunchersProduct)
{
    // The port name says nothing about the product, so the last argument tells the simulated
    // bootloader what it is. The second one is what the wizard was opened for; the upgrade
    // succeeds because the two agree.
    WizardRig rig ("USB Audio Device", 94, false, 94);
    const auto image = patternImage (1200, 3);
    rig.prompts.fileToChoose = rig.writeImage ("zentrola_pro_x_v1.3.bin", image);

    rig.prompts.deviceChoices = { "USB Audio Device" };
    rig.click (0);
    // The question is confirmed because the rig's prompts answer OK unless a test says otherwise.
    ASSERT_EQ (rig.prompts.questions.size(), 1u);
    EXPECT_EQ (rig.prompts.questions[0].title, "Firmware Upgrade");
    EXPECT_TRUE (rig.prompts.questions[0].message.contains ("\"USB Audio Device\" does not say which product it is")
                 && rig.prompts.questions[0].message.contains ("ZentrolaPro X")) << rig.prompts.questions[0].message;
    EXPECT_TRUE (rig.prompts.boxes.empty());
    EXPECT_EQ (rig.wizard->getTitle(), "Firmware Upgrade: ZentrolaPro X");
    EXPECT_EQ (rig.enabledButtons(), "11000");

    rig.click (1);
    ASSERT_TRUE (rig.bootloader.isInUpgradeMode());
    // Connect used up the only scripted name, so Activate needs a new one.
    rig.prompts.deviceChoices = { upgradePortName };
    rig.click (2);
    rig.click (3);
    rig.click (4);
    EXPECT_TRUE (rig.bootloader.imageEquals (image));
    expectBox (rig.lastBox(), Icon::InfoIcon, "Firmware Upgrade Success", "Your firmware has been upgraded!");
}

TEST (FirmwareWizard, withTConnectTakesTheLaunchersProductForAnUnknownPort)
{
    // The rig's own device is an XS while the wizard is opened for 94, so the code 94 found after
    // Connect can only come from the launcher.
    WizardRig rig ("Zentrola Pro XS", 94);
    NamedDevice other ({ "USB Audio Device" });
    rig.ports.attach (other);

    // The mode switched on here is static and would outlive the wizard; the rig turns it off again
    // when it is destroyed.
    rig.wizard->keyPressed (juce::KeyPress ('t'));
    rig.prompts.deviceChoices = { "USB Audio Device" };
    rig.click (0);

    EXPECT_TRUE (rig.prompts.boxes.empty());
    EXPECT_EQ (rig.wizard->getProductCode(), 94);
    EXPECT_EQ (rig.wizard->getTitle(), "Firmware Upgrade: ZentrolaPro X");
    EXPECT_EQ (rig.enabledButtons(), "11000");
    rig.wizard.reset();
    rig.ports.detach (other);
}

TEST (FirmwareWizard, connectWaitsForAPortCountingInTheTitleAndACancelClearsIt)
{
    WizardRig rig;
    // Leaves no port at all, which is what makes Connect wait.
    rig.ports.detach (rig.bootloader);

    // The wait is said in words and the window keeps painting: what the status says and which steps
    // can be started, seen from the event loop while Connect waits.
    auto options = quickWizardOptions();
    // Longer than the watcher's 20 ms interval, so that each of the five counts stays up long
    // enough for a tick to see it.
    options.missingPortPause = 60;
    rig.wizard = std::make_unique<FirmwareUpgradeComponent> (94, false, options);

    struct Watcher final : public juce::Timer
    {
        // Ticks arrive only while something runs the event loop. That any status is recorded at
        // all shows that Connect keeps the loop going during its wait.
        explicit Watcher (WizardRig& r) : rig (r) { startTimer (20); }
        void timerCallback() override
        {
            statuses.addIfNotAlreadyThere (rig.wizard->getStatusText());
            buttons.addIfNotAlreadyThere (rig.enabledButtons());
            closable = closable || rig.wizard->canClose();
        }
        WizardRig& rig;
        juce::StringArray statuses, buttons;
        bool closable = false;
    } watcher (rig);

    rig.click (0);
    // Stopped before the checks, so no later tick can add the state after Connect to the lists.
    watcher.stopTimer();
    EXPECT_TRUE (watcher.statuses.contains (FirmwareUpgradeComponent::waitingForPortsText (1, 5))) << watcher.statuses.joinIntoString ("|");
    EXPECT_TRUE (watcher.statuses.contains (FirmwareUpgradeComponent::waitingForPortsText (5, 5))) << watcher.statuses.joinIntoString ("|");
    EXPECT_EQ (FirmwareUpgradeComponent::waitingForPortsText (2, 5), "No MIDI device found yet: waiting for one to be connected (2 of 5)...");
    // Repeated values are kept once, so a single "00000" means that no tick found a button
    // enabled.
    EXPECT_EQ (watcher.buttons, juce::StringArray ("00000"));
    EXPECT_FALSE (watcher.closable);

    // One chooser was opened after the wait, with an empty list. No name was scripted, so it was
    // cancelled.
    EXPECT_EQ (rig.prompts.deviceLists, juce::StringArray (""));
    EXPECT_EQ (rig.wizard->getTitle(), "Firmware Upgrade");     // cancelled: suffix cleared
    EXPECT_EQ (rig.wizard->getStatusText(), "Upgrade Progress");
    EXPECT_EQ (rig.wizard->getCurrentStep(), -1);
    EXPECT_EQ (rig.enabledButtons(), "10000");

    // A confirmed empty choice is a port that cannot be identified; the count stays in the title.
    rig.prompts.deviceChoices = { "" };
    // There is still no port, so all five waits run again before the chooser opens, which is where
    // the 5 in the title comes from.
    rig.click (0);
    expectBox (rig.lastBox(), Icon::InfoIcon, "Firmware Upgrade", notUpgradableSentence);
    EXPECT_EQ (rig.wizard->getTitle(), "Firmware Upgrade: (5)");
    rig.ports.attach (rig.bootloader);
}

TEST (FirmwareWizard, theKeyboardGoesOnToTheNextStepAndTabMeetsOnlyEnabledSteps)
{
    const auto image = patternImage (1024);
    WizardRig rig;
    rig.prompts.fileToChoose = rig.writeImage ("zentrola_pro_x_k.bin", image);
    rig.prompts.deviceChoices = { "Zentrola Pro X", upgradePortName };

    auto tabStops = [&rig]
    {
        juce::StringArray names;
        // The components come back in a vector by value, so the loop stays valid after the
        // temporary traverser is gone. The cast to a reference throws if a stop is not a button,
        // so anything else in the tab order fails the test.
        for (auto* c : rig.wizard->createKeyboardFocusTraverser()->getAllComponents (rig.wizard.get()))
            names.add (dynamic_cast<juce::Button&> (*c).getButtonText());
        return names;
    };
    auto next = [&rig] { return dynamic_cast<juce::Button&> (*rig.wizard->getNextStepButton()).getButtonText(); };

    // The wizard itself takes no focus, otherwise it would be a stop of its own before the
    // buttons.
    EXPECT_FALSE (rig.wizard->getWantsKeyboardFocus());
    EXPECT_EQ (tabStops(), juce::StringArray ("Connect"));
    EXPECT_EQ (next(), "Connect");

    const char* const after[] = { "Erase", "Activate", "Load File", "Upgrade", "Connect" };
    // The stops follow the enabled pattern after each click: "11000", "11100", "01110", "00111"
    // and, once the run is over, "10000". Steps already done leave the order from the front as the
    // run moves on.
    const juce::StringArray stops[] = { { "Connect", "Erase" }, { "Connect", "Erase", "Activate" }, { "Erase", "Activate", "Load File" },
                                        { "Activate", "Load File", "Upgrade" }, { "Connect" } };

    for (int step = 0; step < 5; ++step)
    {
        rig.click (step);
        EXPECT_EQ (next(), after[step]) << "after step " << step + 1;
        EXPECT_EQ (tabStops().joinIntoString ("|"), stops[step].joinIntoString ("|")) << "after step " << step + 1;
    }

    EXPECT_TRUE (rig.bootloader.imageEquals (image));
}

TEST (FirmwareWizard, connectOnAnXSIdentifiesIt)
{
    // The wizard is opened for 94, but the port names an XS. A port that can be identified wins
    // over the launcher, and its spelling in capitals must not matter.
    WizardRig rig ("ZENTROLA PRO XS", 94);
    rig.prompts.deviceChoices = { "ZENTROLA PRO XS" };
    rig.click (0);
    EXPECT_EQ (rig.wizard->getTitle(), "Firmware Upgrade: ZentrolaPro XS");
    EXPECT_EQ (rig.wizard->getProductCode(), 130);
    EXPECT_EQ (rig.wizard->getIdentifiedProduct(), 130);
    EXPECT_EQ (rig.enabledButtons(), "11000");
}

// Connect's chooser offers the surface the editor is connected to, Activate's the upgrade port, for
// either model, wherever the system lists them.
TEST (FirmwareWizard, theChoosersPreselectTheEditorsSurfaceAndThenTheUpgradePort)
{
    for (auto [port, code] : { std::pair<const char*, ProductCode> { "Zentrola Pro X", 94 }, { "ZENTROLA PRO XS", 130 } })
    {
        SCOPED_TRACE (port);
        WizardRig rig (port, code);
        NamedDevice before ({ "Harbex M" });
        // Detached and attached again so that the other device is listed first. A chooser that
        // simply took the first entry would then preselect the wrong one.
        rig.ports.detach (rig.bootloader);
        rig.ports.attach (before);
        rig.ports.attach (rig.bootloader);

        auto options = quickWizardOptions();
        options.editorPort = port;
        rig.wizard = std::make_unique<FirmwareUpgradeComponent> (code, false, options);
        // Empty names mean OK on whatever the chooser selected itself, so the run gets to step 2
        // only if both preselections are right.
        rig.prompts.deviceChoices = { "", "" };

        rig.click (0);
        rig.click (1);
        rig.click (2);
        // After Erase the device appears in the same place under the upgrade port's name, and its
        // former name is gone from the list.
        EXPECT_EQ (rig.prompts.deviceLists, juce::StringArray ("Harbex M|" + juce::String (port), "Harbex M|" + juce::String (upgradePortName)));
        EXPECT_EQ (rig.prompts.preselectedDevices, juce::StringArray (port, upgradePortName));
        EXPECT_EQ (rig.wizard->getCurrentStep(), 2);
        EXPECT_EQ (rig.wizard->getUpgradePortName(), upgradePortName);

        // Without a port of the editor's, or with one not listed, the first port as before.
        for (auto editorPort : { "", "Zentrola Pro X 2" })
        {
            options.editorPort = editorPort;
            rig.wizard = std::make_unique<FirmwareUpgradeComponent> (code, false, options);
            rig.prompts.preselectedDevices.clear();
            // No scripted names are left, so this chooser is cancelled. The preselection is
            // recorded before that, which is all this loop needs.
            rig.click (0);
            EXPECT_EQ (rig.prompts.preselectedDevices, juce::StringArray ("Harbex M"));
        }

        rig.wizard.reset();
        rig.ports.detach (before);
    }
}

//==============================================================================
TEST (FirmwareWizard, activateRefusesAPortThatIsNotTheUpgradePort)
{
    WizardRig rig;
    NamedDevice other ({ "Harbex M" });
    rig.ports.attach (other);
    // Both names are listed when Activate asks, so the refusal is about the choice itself and not
    // about a missing port.
    rig.prompts.deviceChoices = { "Zentrola Pro X", "Harbex M" };

    rig.click (0);
    rig.click (1);
    rig.click (2);

    expectBox (rig.lastBox(), Icon::WarningIcon, "Step 3", "Please select the unit \"Vexlar firmware upgrade\"");
    EXPECT_EQ (rig.wizard->getCurrentStep(), 1);
    // The same pattern as after Erase, so Activate can be tried again without another Connect.
    EXPECT_EQ (rig.enabledButtons(), "11100");
    EXPECT_FALSE (rig.wizard->getUploadHandler()->portsOpen());
    rig.wizard.reset();
    rig.ports.detach (other);
}

TEST (FirmwareWizard, activateReportsUpgradePortsThatDoNotOpen)
{
    WizardRig rig;
    rig.ports.detach (rig.bootloader);
    // Plain devices take the bootloader's place, since one of them has to refuse to open. They
    // ignore messages, so Erase changes nothing here, and the upgrade port is listed from the
    // beginning.
    NamedDevice device ({ "Zentrola Pro X" }), busyUpgradePort ({ upgradePortName }, false);
    rig.ports.attach (device);
    rig.ports.attach (busyUpgradePort);
    rig.prompts.deviceChoices = { "Zentrola Pro X", upgradePortName };

    rig.click (0);
    rig.click (1);
    rig.click (2);

    expectBox (rig.lastBox(), Icon::InfoIcon, "Midi Device",
               "Could not open the selected MIDI input device: Vexlar firmware upgrade");
    EXPECT_EQ (rig.wizard->getCurrentStep(), 1);
    // Connect is available again after the failure, unlike after a successful Activate, which
    // disables it.
    EXPECT_TRUE (rig.wizard->getStepButton (0).isEnabled());
    rig.wizard.reset();
    rig.ports.detach (device);
    rig.ports.detach (busyUpgradePort);
}

TEST (FirmwareWizard, anEraseThatCannotOpenThePortOrACancelledActivateGoesNoFurther)
{
    // The device's output port does not open: no request, no box, the step stays at Connect.
    {
        WizardRig rig;
        rig.ports.detach (rig.bootloader);
        NamedDevice busy ({ "Zentrola Pro X" }, false);
        rig.ports.attach (busy);
        rig.prompts.deviceChoices = { "Zentrola Pro X" };

        // Connect passes although the port cannot be opened, because it needs only the name. Erase
        // is the first step that has to send something.
        rig.click (0);
        rig.click (1);
        EXPECT_EQ (rig.wizard->getCurrentStep(), 0);
        EXPECT_EQ (rig.enabledButtons(), "11000");
        EXPECT_TRUE (rig.prompts.boxes.empty());
        rig.wizard.reset();
        rig.ports.detach (busy);
        rig.ports.attach (rig.bootloader);
    }
    // Activate's chooser cancelled: back to after Erase, Connect enabled again, no port opened.
    {
        WizardRig rig;
        // One name for two choosers: Connect takes it and Activate is cancelled.
        rig.prompts.deviceChoices = { "Zentrola Pro X" };
        rig.click (0);
        rig.click (1);
        ASSERT_TRUE (rig.bootloader.isInUpgradeMode());

        rig.click (2);
        EXPECT_EQ (rig.prompts.dialogTitles, juce::StringArray ({ "Choose Your Vexlar Device", "Choose Your Vexlar Device" }));
        EXPECT_EQ (rig.wizard->getCurrentStep(), 1);
        EXPECT_EQ (rig.enabledButtons(), "11100");
        EXPECT_TRUE (rig.prompts.boxes.empty());
        // The handler exists although the step was given up, so closed ports and not a null
        // handler show that nothing was opened.
        ASSERT_NE (rig.wizard->getUploadHandler(), nullptr);
        EXPECT_FALSE (rig.wizard->getUploadHandler()->portsOpen());
    }
}

TEST (FirmwareWizard, aLocalFileForAnotherProductIsRefused)
{
    WizardRig rig;
    runToActivated (rig);
    // Names for the XS do not match by accident: in "zentrola_pro_xs_" an s stands where
    // *zentrola_pro_x_* wants the underscore. The size is acceptable, so only the name can be the
    // reason for the refusal.
    rig.prompts.fileToChoose = rig.writeImage ("zentrola_pro_xs_v1.2.bin", patternImage (1024));

    rig.click (3);
    expectBox (rig.lastBox(), Icon::WarningIcon, "Load File",
               "Not the matching firmware!\nzentrola_pro_xs_v1.2.bin is not a firmware file for ZentrolaPro X: "
               "its name must match *zentrola_pro_x_*.");
    EXPECT_EQ (rig.wizard->getUploadHandler()->getImageSize(), 0u);
    EXPECT_EQ (rig.wizard->getCurrentStep(), 2);
    // The wizard still names the refused file, so this value is no sign that an image was loaded;
    // the image size is.
    EXPECT_EQ (rig.wizard->getFirmwareFile(), rig.prompts.fileToChoose);
}

TEST (FirmwareWizard, anImageTheUploadWouldRefuseIsRefusedWhenItIsChosen)
{
    // Both ends of the range are part of the message. The 300 bytes used in both parts lie below
    // the lower end.
    const juce::String sizes ("; a firmware image has 512 to 63487 bytes.");

    {
        SCOPED_TRACE ("local file");
        WizardRig rig;
        runToActivated (rig);
        rig.prompts.fileToChoose = rig.writeImage ("zentrola_pro_x_v1.4.bin", patternImage (300));

        rig.click (3);
        expectBox (rig.lastBox(), Icon::WarningIcon, "Load File",
                   "Wrong file or cannot find this file!\nzentrola_pro_x_v1.4.bin has 300 bytes" + sizes);
        EXPECT_EQ (rig.wizard->getCurrentStep(), 2);
        EXPECT_FALSE (rig.wizard->getStepButton (4).isEnabled());

        // Another file can be chosen at once, and goes on.
        rig.prompts.fileToChoose = rig.writeImage ("zentrola_pro_x_v1.5.bin", patternImage (1024));
        rig.click (3);
        EXPECT_EQ (rig.wizard->getCurrentStep(), 3);
        // The count includes the box of the first try, so 1 means that the second file was taken
        // without a word.
        EXPECT_EQ (rig.prompts.boxes.size(), 1u);
    }

    {
        SCOPED_TRACE ("downloaded release");
        CatalogueServer server;
        // Overwrites the release the server already offers, so the catalogue stays valid and only
        // the image is too short.
        server.write ("x/zentrola_pro_x_v1.0.bin", patternImage (300));
        WizardRig rig ("Zentrola Pro X", 94, true);
        runToActivated (rig);

        rig.prompts.releaseChoice = 0;
        rig.click (3);
        // A download goes through the same size check as a local file and is refused under the
        // same title, "Load File", although the button says "Select Version".
        expectBox (rig.lastBox(), Icon::WarningIcon, "Load File",
                   "Wrong file or cannot find this file!\nzentrola_pro_x_v1.0.bin has 300 bytes" + sizes);
        EXPECT_EQ (rig.wizard->getCurrentStep(), 2);
        // The refusal comes before any upload, so no block has reached the device.
        EXPECT_EQ (rig.bootloader.getReceived().blockNumbers.size(), 0);
    }
}

TEST (FirmwareWizard, aFailedUploadShowsItsErrorAndReadiesTheWizard)
{
    WizardRig rig;
    runToActivated (rig);
    rig.prompts.fileToChoose = rig.writeImage ("zentrola_pro_x_v1.3.bin", patternImage (1024));
    rig.click (3);
    // Set after the load, so the steps before run undisturbed and the device falls silent only
    // when the upload asks it to erase. The wizard's short polling times keep the wait for the
    // missing answer brief.
    rig.bootloader.setFault (Phase::erase, Fault::silent);

    rig.click (4);
    expectBox (rig.lastBox(), Icon::WarningIcon, "Firmware Upgrade Error", "Could not erase existing firmware");
    EXPECT_EQ (rig.prompts.boxes.size(), 1u);
    expectReadyForAnotherRun (rig);
}

TEST (FirmwareWizard, anUpgradePortThatGoesAwayMidUploadIsSaidAndTheRunGoesOnFromActivate)
{
    // Pulled out once the first block is in; plugged in again, powered on afresh in its upgrade mode,
    // while the upload still waits, or once it has ended.
    for (const bool backWhileWaiting : { true, false })
    {
        SCOPED_TRACE (backWhileWaiting ? "back while the upload waits" : "back after the upload");
        WizardRig rig;
        // A device of its own that starts in upgrade mode. It shares nothing with the one pulled
        // out, so finding the whole image in it later proves that the second upload began from the
        // start.
        SimulatedBootloader back ("Zentrola Pro X", true);
        runToActivated (rig);
        const auto image = patternImage (2048);
        rig.prompts.fileToChoose = rig.writeImage ("zentrola_pro_x_v1.3.bin", image);
        rig.click (3);

        struct Cable final : public juce::Timer
        {
            // The timer fires only while the event loop runs, which the upload does during its
            // waits. That is how the cable can be pulled in the middle of the click on Upgrade.
            Cable (WizardRig& r, SimulatedBootloader& b, bool backSoon) : rig (r), back (b), plugBackSoon (backSoon) { startTimer (1); }

            void timerCallback() override
            {
                // The counter is -1 until the port is pulled, then 0, and counts the ticks after
                // that only when the device is to come back soon. The second condition waits for
                // the first block, so the upload is known to be under way.
                if (ticksSincePulled < 0 && rig.bootloader.getReceived().blockNumbers.size() >= 1)
                {
                    rig.ports.detach (rig.bootloader);
                    ticksSincePulled = 0;
                }
                else if (ticksSincePulled >= 0 && plugBackSoon && ++ticksSincePulled == 20)
                {
                    // The 20th tick after the pull, at 1 ms intervals, while the upload has not
                    // yet given up waiting.
                    rig.ports.attach (back);
                    stopTimer();
                }
            }

            WizardRig& rig;
            SimulatedBootloader& back;
            const bool plugBackSoon;
            int ticksSincePulled = -1;
        } cable (rig, back, backWhileWaiting);

        rig.click (4);
        cable.stopTimer();
        // If the upload finished first, the counter is still -1 and the checks below would say
        // nothing about a lost port, so the test ends here.
        ASSERT_GE (cable.ticksSincePulled, 0) << "the upload ended before the port was pulled";
        expectBox (rig.lastBox(), Icon::WarningIcon, "Firmware Upgrade Error",
                   "Could not write new firmware\nThe port \"Vexlar firmware upgrade\" went away during the upload.\n"
                   + portGoneAdvice());
        // An ordinary upload error sends the wizard back to -1. A lost port leaves it at the state
        // after Erase with the device name kept, because the device is still in upgrade mode and
        // needs no new Connect.
        EXPECT_EQ (rig.wizard->getCurrentStep(), 1);
        EXPECT_EQ (rig.enabledButtons(), "11100");
        EXPECT_TRUE (rig.wizard->canClose());
        EXPECT_EQ (rig.wizard->getDeviceName(), "Zentrola Pro X");
        EXPECT_FALSE (rig.wizard->getUploadHandler()->portsOpen());

        if (! backWhileWaiting)
            rig.ports.attach (back);

        // The second upgrade finds the port by its name again.
        rig.prompts.deviceChoices = { upgradePortName };
        rig.click (2);
        ASSERT_EQ (rig.wizard->getCurrentStep(), 2);
        // The image has to be loaded again; the prompts still return the same file.
        rig.click (3);
        rig.click (4);
        expectBox (rig.lastBox(), Icon::InfoIcon, "Firmware Upgrade Success", "Your firmware has been upgraded!");
        EXPECT_TRUE (back.imageEquals (image));
        expectReadyForAnotherRun (rig);
    }
}

TEST (FirmwareWizard, theWindowStaysOpenWhileTheUploadRuns)
{
    WizardRig rig;
    runToActivated (rig);
    rig.prompts.fileToChoose = rig.writeImage ("zentrola_pro_x_v1.3.bin", patternImage (1024));
    rig.click (3);
    EXPECT_TRUE (rig.wizard->canClose());

    // The upload runs the event loop: look at the wizard from there.
    bool closableDuringUpload = true;
    // Both values start as the opposite of what is expected below, so the test also fails if the
    // callback never runs.
    juce::String buttonsDuringUpload;
    // The erase answer takes 60 ms and the look at the wizard comes after 30, so it falls into the
    // running upload. The callback refers to local variables and has to fire before the test
    // returns.
    rig.bootloader.setAnswerDelay (Phase::erase, 60);
    juce::Timer::callAfterDelay (30, [&] { closableDuringUpload = rig.wizard->canClose(); buttonsDuringUpload = rig.enabledButtons(); });

    rig.click (4);
    EXPECT_FALSE (closableDuringUpload);
    EXPECT_EQ (buttonsDuringUpload, "00000");
    EXPECT_TRUE (rig.wizard->canClose());
}

//==============================================================================
TEST (FirmwareWizard, keysTAndMToggleTheModesAndMarkTheTitle)
{
    WizardRig rig ("Zentrola Pro X", 94, true);

    rig.wizard->keyPressed (juce::KeyPress ('t'));
    EXPECT_TRUE (FirmwareUpgradeComponent::isAnyPortMode());
    // The full stop marks the any-port mode and [M] the offline mode; both can stand together, as
    // in "Firmware Upgrade. [M]".
    EXPECT_EQ (rig.wizard->getTitle(), "Firmware Upgrade.");

    rig.wizard->keyPressed (juce::KeyPress ('m'));
    EXPECT_FALSE (rig.wizard->isOnlineMode());
    EXPECT_EQ (rig.wizard->getTitle(), "Firmware Upgrade. [M]");
    // The key changes the mode but not the label of step 4, which stays as the wizard was built.
    EXPECT_EQ (rig.wizard->getStepButton (3).getButtonText(), "Select Version");

    rig.wizard->keyPressed (juce::KeyPress ('T'));
    EXPECT_FALSE (FirmwareUpgradeComponent::isAnyPortMode());
    // T writes the title anew without the [M], although the wizard is still offline. That is why M
    // is pressed twice next: the first press goes online, the second goes offline again and brings
    // the mark back.
    EXPECT_EQ (rig.wizard->getTitle(), "Firmware Upgrade");

    rig.wizard->keyPressed (juce::KeyPress ('M'));
    rig.wizard->keyPressed (juce::KeyPress ('M'));
    EXPECT_EQ (rig.wizard->getTitle(), "Firmware Upgrade [M]");

    // Offline, step 4 asks for a local file without asking the server; the next Connect goes back online.
    runToActivated (rig);
    EXPECT_TRUE (rig.wizard->isOnlineMode());
    // Connect went back online, so the mode is switched off again before step 4. Pressed before
    // Connect, the key would have had no effect on this step.
    rig.wizard->keyPressed (juce::KeyPress ('m'));
    rig.click (3);
    EXPECT_EQ (rig.prompts.chooserTitles, juce::StringArray ("Choose The Firmware File"));
    EXPECT_FALSE (rig.prompts.dialogTitles.contains ("Firmware Version"));
}

TEST (FirmwareWizard, keyF1ShowsTheAboutBoxAndKeysGoOnToTheDefaultHandling)
{
    WizardRig rig;
    // The wizard acts on the key and still returns false, so the key travels on to the default
    // handling. The same holds for T below.
    EXPECT_FALSE (rig.wizard->keyPressed (juce::KeyPress (juce::KeyPress::F1Key)));
    ASSERT_NE (rig.lastBox(), nullptr);
    EXPECT_EQ (rig.lastBox()->icon, Icon::NoIcon);
    EXPECT_EQ (rig.lastBox()->title, "\n \nVexlar Firmware Upgrader\n\nV1.20  Build 5B");
    EXPECT_TRUE (rig.lastBox()->message.isNotEmpty());

    EXPECT_FALSE (rig.wizard->keyPressed (juce::KeyPress ('t')));
    EXPECT_FALSE (rig.wizard->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
}

TEST (FirmwareWizard, keyF1DuringAnUploadShowsTheAboutBoxOnlyOnceTheUploadHasEnded)
{
    WizardRig rig;

    {
        // The box runs the event loop until it is closed: the upload's waits must not be spent in it.
        const UpgradeActivity::Scope upload;
        rig.wizard->keyPressed (juce::KeyPress (juce::KeyPress::F1Key));
        // The box may not appear from the key press itself nor from anything the event loop
        // delivers in these 50 ms, while the scope still marks an upload as running.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        EXPECT_EQ (rig.lastBox(), nullptr) << "shown during the upload";
    }

    // The scope has ended with the block above. The loop gives the postponed box up to 50 * 20 ms
    // = 1 second and stops as soon as it is there.
    for (int i = 0; i < 50 && rig.lastBox() == nullptr; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    ASSERT_NE (rig.lastBox(), nullptr);
    EXPECT_EQ (rig.lastBox()->title, "\n \nVexlar Firmware Upgrader\n\nV1.20  Build 5B");
}

// Closing it (its close button, Escape) once the device is in upgrade mode asks first, until a run has ended.
TEST (FirmwareWizard, closingAfterEraseAsksFirst)
{
    WizardRig rig;
    // Earlier questions are cleared first, so the list shows what this one call asked.
    // confirmClose only decides and closes nothing, which is why the run can go on after it.
    auto closes = [&rig] (bool answer)
    {
        rig.prompts.okCancelAnswer = answer;
        rig.prompts.questions.clear();
        return rig.wizard->confirmClose();
    };

    // The scripted answer is no, so a result of true means that the question was not put at all.
    EXPECT_TRUE (closes (false));
    rig.prompts.deviceChoices = { "Zentrola Pro X", upgradePortName };
    rig.click (0);
    EXPECT_TRUE (closes (false));
    EXPECT_TRUE (rig.prompts.questions.empty()) << "asked before Erase";

    rig.click (1);
    ASSERT_TRUE (rig.bootloader.isInUpgradeMode());
    EXPECT_FALSE (closes (false));
    ASSERT_EQ (rig.prompts.questions.size(), 1u);
    EXPECT_EQ (rig.prompts.questions[0].icon, Icon::WarningIcon);
    EXPECT_EQ (rig.prompts.questions[0].title, "Firmware Upgrade");
    EXPECT_EQ (rig.prompts.questions[0].message, FirmwareUpgradeComponent::closeInUpgradeModeText);
    // The same state with the opposite answer: the user's yes is enough to allow the close.
    EXPECT_TRUE (closes (true));

    rig.click (2);
    rig.prompts.fileToChoose = rig.writeImage ("zentrola_pro_x_v1.2.bin", patternImage (1024));
    rig.click (3);
    // Activate and the load do not end the need to ask, since the device is still in upgrade mode.
    EXPECT_FALSE (closes (false));

    // After the upload, whatever its end, the device has been told to reset.
    rig.click (4);
    EXPECT_TRUE (closes (false));
    EXPECT_TRUE (rig.prompts.questions.empty());
}

TEST (FirmwareWizard, closingTheWizardResetsADeviceLeftInUpgradeMode)
{
    WizardRig rig;
    rig.prompts.deviceChoices = { "Zentrola Pro X" };
    rig.click (0);
    rig.click (1);
    ASSERT_TRUE (rig.bootloader.isInUpgradeMode());

    // Destroying the wizard is enough and no question is asked on this path. Exactly one reset
    // must arrive, after which the device is back in normal operation.
    rig.wizard.reset();
    EXPECT_EQ (rig.bootloader.getReceived().resets, 1);
    EXPECT_FALSE (rig.bootloader.isInUpgradeMode());
}

TEST (FirmwareWizard, aConnectToAnotherProductGivesTheUploadThatProduct)
{
    WizardRig rig;
    NamedDevice harbex ({ "Harbex M" });
    rig.ports.attach (harbex);
    runToActivated (rig);
    EXPECT_EQ (rig.wizard->getUploadHandler()->getProductCode(), 94);
    rig.prompts.fileToChoose = rig.writeImage ("zentrola_pro_x_v1.3.bin", patternImage (1024));
    rig.click (3);
    // Makes the first upload fail without an answer from the device, which goes on offering the
    // upgrade port. The second run depends on that: the Harbex device ignores messages, so its
    // Erase brings up no such port.
    rig.bootloader.setFault (Phase::connect, Fault::silent);
    rig.click (4);

    rig.prompts.deviceChoices = { "Harbex M", upgradePortName };
    rig.click (0);
    // Connect drops the handler of the run before, and Activate creates a new one. A handler kept
    // from the first run would still carry product 94.
    EXPECT_EQ (rig.wizard->getUploadHandler(), nullptr);
    rig.click (1);
    rig.click (2);
    EXPECT_EQ (rig.wizard->getUploadHandler()->getProductCode(), 117);
    rig.wizard.reset();
    rig.ports.detach (harbex);
}

//==============================================================================
TEST (FirmwareWizardLaunch, cancelAtTheStartWarningOpensNothing)
{
    // No ports are set up, because a cancelled warning must return 0 before any wizard is built.
    FakeWizardPrompts prompts;
    ScopedWizardPrompts scoped (prompts);
    prompts.okCancelAnswer = false;

    // The third argument asks for the warning and the fourth opens the wizard in online mode.
    EXPECT_EQ (launchFirmwareUpgrade (94, nullptr, true, true), 0);
    EXPECT_EQ (prompts.wizardsRun, 0);
    ASSERT_EQ (prompts.questions.size(), 1u);
    EXPECT_EQ (prompts.questions[0].icon, Icon::InfoIcon);
    EXPECT_EQ (prompts.questions[0].title, "Firmware Upgrader about to start");
    EXPECT_EQ (prompts.questions[0].message,
               "\n* IMPORTANT WARNING! *\n\nFAILURE TO FOLLOW THESE INSTRUCTIONS COULD DAMAGE YOUR DEVICE!!\n\n"
               "- Connect ONLY the device you want to update\n- Make sure the power supply is connected (if any)\n"
               "- Connect device directly to computer (no hub)\n- Do not touch device during firmware update");
}

TEST (FirmwareWizardLaunch, opensTheWizardForTheProductWithAnyPortModeOff)
{
    FakeWizardPrompts prompts;
    ScopedWizardPrompts scoped (prompts);
    omro::VirtualMidiPorts ports;
    omro::ScopedMidiPorts scopedPorts (ports);
    // Switched on beforehand, so the check inside the wizard shows that the launch itself turns it
    // off.
    FirmwareUpgradeComponent::setAnyPortMode (true);

    // The checks run in here because the wizard exists only during this call. The 7 is arbitrary
    // and has to come back unchanged as the result of the launch.
    prompts.onWizard = [] (FirmwareUpgradeComponent& wizard)
    {
        EXPECT_EQ (wizard.getProductCode(), 130);
        EXPECT_TRUE (wizard.isOnlineMode());
        EXPECT_FALSE (FirmwareUpgradeComponent::isAnyPortMode());
        return 7;
    };

    EXPECT_EQ (launchFirmwareUpgrade (130, nullptr, true, true), 7);
    EXPECT_EQ (prompts.wizardsRun, 1);

    // Without the warning nothing is asked.
    prompts.questions.clear();
    EXPECT_EQ (launchFirmwareUpgrade (130, nullptr, false, true), 7);
    EXPECT_TRUE (prompts.questions.empty());
}
