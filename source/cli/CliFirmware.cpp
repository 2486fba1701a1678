#include "cli/CliCommands.h"
#include "cli/CliOptions.h"
#include "cli/InterruptGuard.h"
#include "device/LoggingMidiPorts.h"
#include "simulation/VirtualMidiPorts.h"
#include "firmware/FirmwareCatalogue.h"
#include "firmware/MidiInputHandler.h"
#include "firmware/ProductCatalogue.h"
#include "firmware/ReleaseVersions.h"
#include "simulation/SimulatedBootloader.h"
#include "firmware/SystemGuard.h"
#include "firmware/UpgradePorts.h"
#include "firmware/WizardTexts.h"
#include "model/RegularFileRead.h"
#include <juce_events/juce_events.h>
#include <iostream>
#include <map>
#include <optional>
#include <unistd.h>

namespace omro::cli
{

namespace
{
    // The wizard's own words.
    const char* const warningTitle = vexlar::startWarningTitle;
    const char* const warningText = vexlar::startWarning;

    constexpr int upgradePortsWaitMs = 10000;

    // How long the simulated device of --virtual takes to store a block, about as long as a real one.
    constexpr int simulatedBlockWriteMs = 40;

    // The checks of --server: an http:// or https:// address; an error text otherwise.
    juce::String useServer (const std::optional<juce::String>& server)
    {
        // An empty text means success here, and without the option the address already in force
        // stays.
        if (! server.has_value())
            return {};

        if (! vexlar::isFirmwareServerAddress (*server))
            return "--server must be an http:// or https:// address";

        // Neither the list fetch nor the image download takes a server argument, so the address
        // has to be set before either of them is called.
        vexlar::setFirmwareServerBaseUrl (*server);
        return {};
    }

    // Fetches the product's catalogue and downloads the release of --release into target; shownName
    // becomes the name the wizard gives a downloaded image.
    juce::Result downloadRelease (vexlar::ProductCode code, const juce::String& wanted, const juce::File& target,
                                  juce::String& shownName)
    {
        juce::ValueTree releases ("firmwares");
        const auto fetched = vexlar::fetchFirmwareList (code, releases);

        if (fetched.failed())
            return fetched;

        const auto index = vexlar::findRelease (releases, wanted);

        if (index < 0)
        {
            // The failure names every version on offer, so the user can repeat the command with
            // one that exists.
            juce::StringArray versions;
            for (const auto& release : releases)
                versions.add (release["version"].toString());

            return juce::Result::fail ("omro-cli: the firmware server has no release " + wanted.quoted() + " for "
                                       + vexlar::productName (code) + "; it offers " + versions.joinIntoString (", "));
        }

        const auto release = releases.getChild (index);
        const auto url = vexlar::firmwareUrlForRelease (releases, index);

        // Without a file name in the address, shownName keeps what the caller put there, so later
        // messages still have something to call the image.
        if (url.getFileName().isNotEmpty())
            shownName = url.getFileName();

        printLine ("Release: " + release["name"].toString() + " v" + release["version"].toString());

        const auto downloaded = vexlar::downloadFirmwareImage (url, target);

        if (downloaded.failed())
        {
            // A refused file name is not echoed: it may hold control characters meant for the terminal.
            const auto where = url.isEmpty() ? juce::String ("the server's file name for this release lies outside its folder")
                                             : url.toString (false);
            return juce::Result::fail (downloaded.getErrorMessage() + " (" + where + ")");
        }

        printLine ("Downloaded " + url.toString (false) + " (" + juce::String (target.getSize()) + " bytes)");
        return juce::Result::ok();
    }

    // Progress and status of an upload, on the terminal.
    class TerminalUploadOwner final : public vexlar::UploadOwner
    {
    public:
        // The bar redraws itself with carriage returns, which would pile up in a file or pipe, so
        // it is drawn only when stdout is a terminal. Status lines are printed either way.
        explicit TerminalUploadOwner (vexlar::ProductCode c) : code (c), drawBar (isatty (STDOUT_FILENO) != 0) {}

        ~TerminalUploadOwner() override   { endBar(); }

        vexlar::ProductCode getProductCode() const override { return code; }

        // Interrupts count from the moment the device is asked to enter upgrade mode.
        void guardAgainst (InterruptGuard& g)              { guard = &g; }

        bool shouldStopUpload() override
        {
            // Until guardAgainst is called there is no guard to ask, and the upload is told to go
            // on.
            if (guard == nullptr)
                return false;

            // The bar leaves the cursor at the end of its line, so that line is closed first;
            // otherwise the interrupt warning would run on behind the percentage.
            if (guard->isWarningDue())
                endBar();

            return guard->shouldStop();
        }

        void setStatusText (const juce::String& text) override
        {
            endBar();
            printLine (text);
        }

        void setUploadProgress (int value, int total) override
        {
            // A total of zero or less gives no usable fraction, and leaving here also keeps the
            // division below from dividing by zero.
            if (! drawBar || total <= 0)
                return;

            constexpr int width = 40;
            // Clamping keeps both repeat counts between 0 and 40. With value 1 of total 4 the
            // fraction is 0.25, which draws 10 marks, 30 spaces and " 25%".
            const auto fraction = juce::jlimit (0.0, 1.0, (double) value / (double) total);
            const auto filled = juce::roundToInt (fraction * width);

            std::cout << "\r[" << juce::String::repeatedString ("#", filled) << juce::String::repeatedString (" ", width - filled)
                      << "] " << juce::String (juce::roundToInt (fraction * 100.0)).paddedLeft (' ', 3) << "%" << std::flush;
            barShown = true;
        }

        // Ends the bar's line once. Clearing barShown makes further calls do nothing until the bar
        // is drawn again, so status texts, the interrupt warning, the end of the upload and the
        // destructor can all call it without leaving blank lines.
        void endBar()
        {
            if (barShown)
                std::cout << std::endl;

            barShown = false;
        }

    private:
        vexlar::ProductCode code;
        // Not owned; null until guardAgainst is called, which upgradeDevice does just before it
        // sends the upgrade requests.
        InterruptGuard* guard = nullptr;
        bool drawBar, barShown = false;
    };

    // The name of an upgrade-mode port offered as both input and output, or empty.
    juce::String findUpgradePort()
    {
        // The upload needs both directions under one name, so an upgrade port that is listed only
        // as an input, as may happen while the system is still adding the device, does not count
        // yet.
        const auto outputs = vexlar::listMidiPorts (true);

        for (auto& name : vexlar::listMidiPorts (false))
            if (vexlar::isUpgradePortName (name) && outputs.contains (name))
                return name;

        return {};
    }

    // Empty when none showed up in time, or when the wait was stopped.
    juce::String waitForUpgradePort (int timeoutMs, InterruptGuard& guard)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        for (;;)
        {
            auto name = findUpgradePort();

            // The ports are looked up before the clock and the guard are asked, so a port found in
            // the last round is still returned. That also means a name can come back after a stop,
            // which the caller has to check for itself.
            if (name.isNotEmpty() || juce::Time::getMillisecondCounter() >= end || guard.shouldStop())
                return name;

            // Runs the message loop between looks instead of sleeping, so JUCE events are still
            // handled; with a timeout of 10000 ms this makes roughly a hundred looks at most.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        }
    }

    // Only y or yes, in any case and with surrounding blanks ignored, starts the upgrade. A bare
    // Enter declines, and so does the end of input, so a script without a terminal must pass
    // --yes.
    bool confirmOnTerminal()
    {
        printLine (warningTitle);
        printLine (warningText);
        std::cout << "\nContinue? [y/N] " << std::flush;

        std::string answer;
        if (! std::getline (std::cin, answer))
            return false;

        const auto a = juce::String (answer).trim().toLowerCase();
        return a == "y" || a == "yes";
    }

    // Overload for plain texts beside the shared one for juce::Result; it prints the text
    // unchanged, so callers add any "omro-cli: " prefix themselves.
    int failWith (const juce::String& text)
    {
        printError (text);
        return exitFailed;
    }

    // Opens the upgrade port, uploads and resets the device: the end of every upgrade.
    int uploadOnUpgradePort (const juce::String& upgradePort, vexlar::MidiInputHandler& handler, TerminalUploadOwner& owner)
    {
        handler.openPorts (upgradePort);

        if (! handler.portsOpen())
        {
            // As the wizard does when it closes: a device left in upgrade mode is told to reset.
            handler.closePorts();
            vexlar::sendResetToUpgradePorts();
            return failWith (vexlar::portsNotOpenText + upgradePort);
        }

        const auto result = handler.uploadFirmware();
        handler.closePorts();
        owner.endBar();

        // After a stop, as the wizard does when it closes: the device left in upgrade mode is told to reset.
        vexlar::sendResetToUpgradePorts();

        if (result.getErrorMessage() == vexlar::stoppedUploadText)
            return failWith (juce::String (vexlar::stoppedUploadText) + ". The device was told to reset and may be left without firmware.");

        if (result.failed())
            return failWith (result.getErrorMessage());

        printLine ("Your firmware has been upgraded!");
        return exitOk;
    }

    // A device found in upgrade mode: no request to send and no new port to wait for. With two devices in
    // upgrade mode the image could reach the other one, which would take it whatever product it is.
    int uploadInUpgradeMode (const juce::String& portName, vexlar::MidiInputHandler& handler, TerminalUploadOwner& owner)
    {
        int upgradePorts = 0;

        for (auto& name : omro::MidiPorts::current().getOutputNames())
            if (vexlar::isUpgradePortName (name))
                ++upgradePorts;

        if (upgradePorts > 1)
            return failWith ("More than one device is in firmware upgrade mode. Please connect only the device you want "
                             "to update and try again.");

        // From here on an interrupt would leave the device without firmware.
        InterruptGuard guard;
        owner.guardAgainst (guard);
        return uploadOnUpgradePort (portName, handler, owner);
    }

    // What a device in upgrade mode is told when its product is not named: the wizard's words, then the way on.
    juce::String inUpgradeModeWithoutProductText (const juce::String& portName)
    {
        return juce::String (vexlar::alreadyInUpgradeModeText) + "\n"
               "If it comes back in upgrade mode (an upload that was cut short leaves it without firmware), name its "
               "product to upgrade it there: omro-cli upgrade --port \"" + portName + "\" --product X|XS|CODE --file IMAGE.bin";
    }

    // Everything after the checks of the command line: runs against the ports in place. A port in upgrade
    // mode (inUpgradeMode) is the device itself, whose product the user named: it is asked for nothing and
    // uploaded to at once.
    int upgradeDevice (const juce::String& portName, vexlar::ProductCode code, bool inUpgradeMode,
                       const juce::File& imageFile, const juce::String& shownImageName)
    {
        TerminalUploadOwner owner (code);
        vexlar::MidiInputHandler handler (owner);
        handler.loadFirmware (imageFile);

        // Refused before the device leaves its normal mode, so a bad file never strands it in upgrade mode;
        // with the reason the wizard gives.
        const auto check = handler.checkImage (shownImageName);

        if (check.failed())
            return failWith (check.getErrorMessage());

        if (inUpgradeMode)
            return uploadInUpgradeMode (portName, handler, owner);

        // A device already in upgrade mode would take the image whatever product it is.
        if (findUpgradePort().isNotEmpty())
            return failWith ("A device is already in firmware upgrade mode. Please turn it off and on, "
                             "connect only the device you want to update and try again.");

        auto output = omro::openOutputByName (omro::MidiPorts::current(), portName);

        if (output == nullptr)
        {
            printError ("Could not open the MIDI output port \"" + portName + "\"");
            return failWith (describeExistingPorts (true));
        }

        // From here on an interrupt would strand the device in upgrade mode or without firmware.
        InterruptGuard guard;
        owner.guardAgainst (guard);
        vexlar::sendUpgradeRequests (*output, code);
        output.reset();

        const auto upgradePort = waitForUpgradePort (upgradePortsWaitMs, guard);

        if (guard.shouldStop())
        {
            vexlar::sendResetToUpgradePorts();
            return failWith (vexlar::stoppedUploadText);
        }

        if (upgradePort.isEmpty())
            return failWith ("The device did not show up in firmware upgrade mode (no \"" + juce::String (vexlar::upgradePortName)
                             + "\" ports within " + juce::String (upgradePortsWaitMs / 1000) + " seconds).");

        return uploadOnUpgradePort (upgradePort, handler, owner);
    }
}

int runIdentify (const juce::StringArray& args)
{
    // Works on a copy so that the option may stand anywhere among the names. Removing it shortens
    // the list, and the difference in size is what switches JSON on: "--json A" goes from 2
    // entries to 1.
    auto names = args;
    names.removeString ("--json");
    const bool json = names.size() != args.size();

    if (names.isEmpty())
        return usageError ("identify needs at least one port name");

    juce::Array<juce::var> identified;

    for (auto& name : names)
    {
        // A name that matches no product is still listed and does not change the exit status; in
        // JSON the identified field tells it apart.
        const auto code = vexlar::identifyProduct (name);

        if (! json)
        {
            printLine (juce::String (code) + "\t" + vexlar::productName (code));
            continue;
        }

        auto object = std::make_unique<juce::DynamicObject>();
        object->setProperty ("port", name);
        object->setProperty ("code", code);
        object->setProperty ("product", vexlar::productName (code));
        object->setProperty ("identified", vexlar::isIdentified (code));
        // A juce::var shares ownership of the object by reference count, so the unique_ptr has to
        // let go of it here or the object would be deleted twice.
        identified.add (juce::var (object.release()));
    }

    if (json)
        printJson (identified);

    return exitOk;
}

int runUpgrade (const juce::StringArray& args)
{
    ParsedOptions options;
    const auto error = parseArguments (args, { "--port", "--product", "--file", "--release", "--server", "--log" },
                                       { "--yes", "--virtual" }, false, options);

    if (error.isNotEmpty())
        return usageError (error);

    const auto portName = options.value ("--port");
    const auto fileName = options.value ("--file");
    const auto release = options.value ("--release");

    if (! portName.has_value() || portName->isEmpty())
        return usageError ("upgrade needs --port NAME");

    if (fileName.has_value() == release.has_value() || (fileName.has_value() && fileName->isEmpty())
          || (release.has_value() && release->isEmpty()))
        return usageError ("upgrade needs --file IMAGE.bin or --release latest|VERSION (one of them)");

    if (options.value ("--server").has_value() && ! release.has_value())
        return usageError ("--server goes with --release");

    const auto serverError = useServer (options.value ("--server"));

    if (serverError.isNotEmpty())
        return usageError (serverError);

    // A simulated device gets the port it is named after; a real one must be there.
    if (! options.has ("--virtual") && ! omro::MidiPorts::current().getOutputNames().contains (*portName))
    {
        printError (*portName + ": device does not exist");
        return failWith (describeExistingPorts (true));
    }

    const auto product = options.value ("--product");
    const auto namedCode = product.has_value() ? parseProductCode (*product) : vexlar::noProductCode;

    // A code the catalogue does not hold has no upgrade request, erase parameter or file-name rule of its own.
    if (product.has_value() && vexlar::productName (namedCode) == vexlar::productName (vexlar::noProductCode))
        return usageError ("--product must be the code of a product of the range (a number, or X or XS), not '" + *product + "'");

    // As the wizard's Connect and Load File steps; a device in upgrade mode says nothing of its product, so
    // the user names it, as the wizard's any-port mode takes the one it was opened for.
    const bool inUpgradeMode = vexlar::isUpgradePortName (*portName);
    const auto code = inUpgradeMode ? namedCode : vexlar::identifyProduct (*portName);

    if (inUpgradeMode && ! product.has_value())
        return failWith (inUpgradeModeWithoutProductText (*portName));

    if (! vexlar::isIdentified (code))
        return failWith (vexlar::notUpgradableText);

    // A port that names its product decides it: a --product that says otherwise is a mistake worth stopping for.
    if (product.has_value() && code != namedCode)
        return failWith ("omro-cli: upgrade: \"" + *portName + "\" is a " + vexlar::productName (code) + ", but --product names the "
                         + vexlar::productName (namedCode) + ": nothing was sent");

    // A release is downloaded here and taken as it comes, as the wizard takes it; a local file must
    // exist and fit the product.
    juce::TemporaryFile downloadedImage;
    auto imageFile = downloadedImage.getFile();
    juce::String shownImageName = vexlar::downloadedImageName;

    if (fileName.has_value())
    {
        imageFile = fileFromArgument (*fileName);
        shownImageName = imageFile.getFileName();

        if (! imageFile.existsAsFile())
            return failWith ("omro-cli: " + *fileName + ": " + (imageFile.isDirectory() ? "is a folder" : "no such file")
                             + " (Wrong file or cannot find this file!)");

        if (! vexlar::isMatchingFirmwareFile (code, imageFile.getFileName().toLowerCase()))
            return failWith (vexlar::notMatchingFirmwareText (code, imageFile.getFileName()));
    }

    if (vexlar::upgradeRefusedOnThisSystem())
        return failWith (vexlar::refusedSystemText);

    printLine ("Product: " + vexlar::productName (code));

    if (release.has_value())
    {
        const auto downloaded = downloadRelease (code, *release, imageFile, shownImageName);

        if (downloaded.failed())
            return failWith (downloaded.getErrorMessage());
    }

    if (! options.has ("--yes") && ! confirmOnTerminal())
        return failWith ("Firmware upgrade cancelled.");

    const bool isVirtual = options.has ("--virtual");
    omro::VirtualMidiPorts virtualPorts;
    std::optional<vexlar::SimulatedBootloader> bootloader;
    std::optional<omro::ScopedMidiPorts> virtualInPlace;

    if (isVirtual)
    {
        // One found in upgrade mode comes back after the reset under its product's name.
        if (inUpgradeMode)
            bootloader.emplace (vexlar::productName (code), code, true);
        else
            bootloader.emplace (*portName);

        bootloader->setAnswerDelay (vexlar::SimulatedBootloader::Phase::block, simulatedBlockWriteMs);
        virtualPorts.attach (*bootloader);
        virtualInPlace.emplace (virtualPorts);
    }

    std::optional<omro::LoggingMidiPorts> logging;
    std::optional<omro::ScopedMidiPorts> loggingInPlace;

    if (auto logFile = options.value ("--log"))
    {
        logging.emplace (omro::MidiPorts::current(), fileFromArgument (*logFile));

        if (logging->getLogResult().failed())
            return failWith (logging->getLogResult().getErrorMessage());

        loggingInPlace.emplace (*logging);
    }

    auto status = upgradeDevice (*portName, code, inUpgradeMode, imageFile, shownImageName);

    if (bootloader.has_value() && bootloader->getReceived().connects > 0)
    {
        virtualPorts.waitUntilDelivered();
        juce::MemoryBlock expected;
        // Read as the upload read it: a file whose size the system does not know (in /proc) reads empty otherwise.
        const bool equal = omro::readRegularFile (imageFile, (size_t) vexlar::maximumImageSize + 1, expected)
                            && bootloader->imageEquals (expected);
        printLine (juce::String ("Simulated device's rebuilt image ") + (equal ? "equals" : "differs from") + " the file.");

        if (! equal && status == exitOk)
            status = exitFailed;
    }

    return status;
}

int runReleases (const juce::StringArray& args)
{
    ParsedOptions options;
    const auto error = parseArguments (args, { "--product", "--server" }, { "--json" }, false, options);

    if (error.isNotEmpty())
        return usageError (error);

    const auto product = options.value ("--product");

    if (! product.has_value())
        return usageError ("releases needs --product CODE");

    const auto code = parseProductCode (*product);

    if (code < 0)
        return usageError ("--product must be a product code (a number, or X or XS), not '" + *product + "'");

    const auto serverError = useServer (options.value ("--server"));

    if (serverError.isNotEmpty())
        return usageError (serverError);

    juce::ValueTree releases ("firmwares");
    const auto result = vexlar::fetchFirmwareList (code, releases);

    if (result.failed())
        return failWith (result.getErrorMessage());

    juce::Array<juce::var> list;
    // The server's order says nothing of which release is the newest; the wizard preselects this one.
    const auto newest = vexlar::newestRelease (releases);

    for (int i = 0; i < releases.getNumChildren(); ++i)
    {
        const auto release = releases.getChild (i);
        const auto url = vexlar::firmwareUrlForRelease (releases, i).toString (false);

        if (! options.has ("--json"))
        {
            printLine (release["name"].toString() + "\t" + release["version"].toString() + "\t" + url
                       + (i == newest ? "\tnewest" : ""));
            continue;
        }

        auto object = std::make_unique<juce::DynamicObject>();
        object->setProperty ("name", release["name"].toString());
        object->setProperty ("version", release["version"].toString());
        object->setProperty ("url", url);
        object->setProperty ("newest", i == newest);
        list.add (juce::var (object.release()));
    }

    if (options.has ("--json"))
        printJson (list);

    return exitOk;
}

} // namespace omro::cli
