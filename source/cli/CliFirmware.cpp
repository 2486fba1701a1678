#include "cli/CliCommands.h"
#include "cli/InterruptGuard.h"
#include "device/LoggingMidiPorts.h"
#include "device/VirtualMidiPorts.h"
#include "firmware/FirmwareCatalogue.h"
#include "firmware/MidiInputHandler.h"
#include "firmware/ProductCatalogue.h"
#include "firmware/SimulatedBootloader.h"
#include "firmware/SystemGuard.h"
#include "firmware/UpgradePorts.h"
#include <juce_events/juce_events.h>
#include <iostream>
#include <map>
#include <optional>
#include <unistd.h>

namespace omro::cli
{

namespace
{
    const char* const identifyHelp =
        "Usage: omro-cli identify NAME...\n"
        "Prints, for each MIDI port name, the product code identified from it, a tab and the product's name\n"
        "(2000 and \"Unknown\" when no product of the range goes by that name).\n";

    const char* const upgradeHelp =
        "Usage: omro-cli upgrade --port NAME --file IMAGE.bin [--yes] [--log LOGFILE] [--virtual]\n"
        "Upgrades the firmware of the device whose MIDI ports are named NAME with a local image, as the\n"
        "firmware wizard does: asks the device to enter its upgrade mode, waits for the \"Vexlar firmware\n"
        "upgrade\" ports, uploads the image and resets the device.\n"
        "--yes       do not ask for confirmation after the warning\n"
        "--log       write every MIDI message sent (OUT) and received (IN) to LOGFILE, in hex\n"
        "--virtual   upgrade a simulated device of the product NAME identifies, and tell whether the image\n"
        "            it rebuilt equals the file; it takes about as long as a real one to store each block\n"
        "Once the device has been asked to enter upgrade mode, an interrupt (Ctrl+C) or SIGTERM only warns:\n"
        "stopping then would leave the device without firmware. A second one stops the upgrade after sending\n"
        "the device the reset frame. The exit status is 1 whenever the upload did not complete.\n";

    const char* const releasesHelp =
        "Usage: omro-cli releases --product CODE [--server URL]\n"
        "Lists the firmware releases the download server offers for product CODE: name, version and\n"
        "download address, separated by tabs. --server uses another server (its base URL).\n";

    const char* const warningTitle = "Firmware Upgrader about to start";
    const char* const warningText =
        "\n* IMPORTANT WARNING! *\n\nFAILURE TO FOLLOW THESE INSTRUCTIONS COULD DAMAGE YOUR DEVICE!!\n\n"
        "- Connect ONLY the device you want to update\n- Make sure the power supply is connected (if any)\n"
        "- Connect device directly to computer (no hub)\n- Do not touch device during firmware update";

    constexpr int upgradePortsWaitMs = 10000;

    // How long the simulated device of --virtual takes to store a block, about as long as a real one.
    constexpr int simulatedBlockWriteMs = 40;

    juce::File fileFromArgument (const juce::String& path)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    bool isDecimalNumber (const juce::String& text)
    {
        return text.isNotEmpty() && text.length() < 10 && text.containsOnly ("0123456789");
    }

    // Options of the form --name VALUE and plain flags; an error text when the line is wrong.
    struct ParsedOptions
    {
        std::map<juce::String, juce::String> values;
        juce::StringArray flags;
        juce::StringArray plain;

        bool has (const juce::String& flag) const   { return flags.contains (flag); }

        std::optional<juce::String> value (const juce::String& name) const
        {
            auto it = values.find (name);
            return it != values.end() ? std::optional<juce::String> (it->second) : std::nullopt;
        }
    };

    juce::String parse (const juce::StringArray& args, const juce::StringArray& valueOptions,
                        const juce::StringArray& flagOptions, bool allowPlain, ParsedOptions& out)
    {
        for (int i = 0; i < args.size(); ++i)
        {
            const auto& arg = args[i];

            if (arg == "--help" || arg == "-h")
                out.flags.addIfNotAlreadyThere ("--help");
            else if (valueOptions.contains (arg))
            {
                if (out.values.count (arg) != 0)
                    return arg + " given twice";
                if (i + 1 >= args.size())
                    return arg + " needs a value";
                out.values[arg] = args[++i];
            }
            else if (flagOptions.contains (arg))
                out.flags.addIfNotAlreadyThere (arg);
            else if (arg.startsWith ("-") && ! allowPlain)
                return "unknown option '" + arg + "'";
            else if (allowPlain)
                out.plain.add (arg);
            else
                return "unexpected argument '" + arg + "'";
        }

        return {};
    }

    // Progress and status of an upload, on the terminal.
    class TerminalUploadOwner final : public vexlar::UploadOwner
    {
    public:
        explicit TerminalUploadOwner (vexlar::ProductCode c) : code (c), drawBar (isatty (STDOUT_FILENO) != 0) {}

        ~TerminalUploadOwner() override   { endBar(); }

        vexlar::ProductCode getProductCode() const override { return code; }

        // Interrupts count from the moment the device is asked to enter upgrade mode.
        void guardAgainst (InterruptGuard& g)              { guard = &g; }

        bool shouldStopUpload() override
        {
            if (guard == nullptr)
                return false;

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
            if (! drawBar || total <= 0)
                return;

            constexpr int width = 40;
            const auto fraction = juce::jlimit (0.0, 1.0, (double) value / (double) total);
            const auto filled = juce::roundToInt (fraction * width);

            std::cout << "\r[" << juce::String::repeatedString ("#", filled) << juce::String::repeatedString (" ", width - filled)
                      << "] " << juce::String (juce::roundToInt (fraction * 100.0)).paddedLeft (' ', 3) << "%" << std::flush;
            barShown = true;
        }

        void endBar()
        {
            if (barShown)
                std::cout << std::endl;

            barShown = false;
        }

    private:
        vexlar::ProductCode code;
        InterruptGuard* guard = nullptr;
        bool drawBar, barShown = false;
    };

    // The name of an upgrade-mode port offered as both input and output, or empty.
    juce::String findUpgradePort()
    {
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

            if (name.isNotEmpty() || juce::Time::getMillisecondCounter() >= end || guard.shouldStop())
                return name;

            juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        }
    }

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

    int failWith (const juce::String& text)
    {
        printError (text);
        return exitFailed;
    }

    // Everything after the checks of the command line: runs against the ports in place.
    int upgradeDevice (const juce::String& portName, vexlar::ProductCode code, const juce::File& imageFile)
    {
        TerminalUploadOwner owner (code);
        vexlar::MidiInputHandler handler (owner);
        handler.loadFirmware (imageFile);

        // Refused before the device leaves its normal mode, so a bad file never strands it in upgrade mode.
        const auto size = handler.getImageSize();

        if (size < (juce::uint32) vexlar::minimumImageSize || size > (juce::uint32) vexlar::maximumImageSize)
            return failWith ("Wrong file or cannot find this file!");

        // A device already in upgrade mode would take the image whatever product it is.
        if (findUpgradePort().isNotEmpty())
            return failWith ("A device is already in firmware upgrade mode. Please turn it off and on, "
                             "connect only the device you want to update and try again.");

        auto output = omro::openOutputByName (omro::MidiPorts::current(), portName);

        if (output == nullptr)
            return failWith ("Could not open the MIDI output port \"" + portName + "\"");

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

        handler.openPorts (upgradePort);

        if (! handler.portsOpen())
        {
            // As the wizard does when it closes: a device left in upgrade mode is told to reset.
            handler.closePorts();
            vexlar::sendResetToUpgradePorts();
            return failWith ("Could not open the selected MIDI input device: " + upgradePort);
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
}

int runIdentify (const juce::StringArray& args)
{
    if (args.contains ("--help") || args.contains ("-h"))
    {
        std::cout << identifyHelp;
        return exitOk;
    }

    if (args.isEmpty())
        return usageError ("identify needs at least one port name");

    for (auto& name : args)
    {
        const auto code = vexlar::identifyProduct (name);
        printLine (juce::String (code) + "\t" + vexlar::productName (code));
    }

    return exitOk;
}

int runUpgrade (const juce::StringArray& args)
{
    ParsedOptions options;
    const auto error = parse (args, { "--port", "--file", "--log" }, { "--yes", "--virtual" }, false, options);

    if (error.isNotEmpty())
        return usageError (error);

    if (options.has ("--help"))
    {
        std::cout << upgradeHelp;
        return exitOk;
    }

    const auto portName = options.value ("--port");
    const auto fileName = options.value ("--file");

    if (! portName.has_value() || portName->isEmpty())
        return usageError ("upgrade needs --port NAME");

    if (! fileName.has_value() || fileName->isEmpty())
        return usageError ("upgrade needs --file IMAGE.bin");

    // As the wizard's Connect and Load File steps.
    const auto code = vexlar::identifyProduct (*portName);

    if (! vexlar::isIdentified (code))
        return failWith (vexlar::isUpgradePortName (*portName)
                             ? "It looks like your device is already in firmware upgrade mode. \nPlease turn off and turn on the device and try again."
                             : "This device is not able to be upgraded by this software.");

    const auto imageFile = fileFromArgument (*fileName);

    if (! vexlar::isMatchingFirmwareFile (code, imageFile.getFileName().toLowerCase()))
        return failWith ("Not the matching firmware!");

    if (vexlar::upgradeRefusedOnThisSystem())
        return failWith (vexlar::refusedSystemText);

    printLine ("Product: " + vexlar::productName (code));

    if (! options.has ("--yes") && ! confirmOnTerminal())
        return failWith ("Firmware upgrade cancelled.");

    const bool isVirtual = options.has ("--virtual");
    omro::VirtualMidiPorts virtualPorts;
    std::optional<vexlar::SimulatedBootloader> bootloader;
    std::optional<omro::ScopedMidiPorts> virtualInPlace;

    if (isVirtual)
    {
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

    auto status = upgradeDevice (*portName, code, imageFile);

    if (bootloader.has_value() && bootloader->getReceived().connects > 0)
    {
        virtualPorts.waitUntilDelivered();
        juce::MemoryBlock expected;
        const bool equal = imageFile.loadFileAsData (expected) && bootloader->imageEquals (expected);
        printLine (juce::String ("Simulated device's rebuilt image ") + (equal ? "equals" : "differs from") + " the file.");

        if (! equal && status == exitOk)
            status = exitFailed;
    }

    return status;
}

int runReleases (const juce::StringArray& args)
{
    ParsedOptions options;
    const auto error = parse (args, { "--product", "--server" }, {}, false, options);

    if (error.isNotEmpty())
        return usageError (error);

    if (options.has ("--help"))
    {
        std::cout << releasesHelp;
        return exitOk;
    }

    const auto product = options.value ("--product");

    if (! product.has_value())
        return usageError ("releases needs --product CODE");

    if (! isDecimalNumber (*product))
        return usageError ("--product must be a product code (a number), not '" + *product + "'");

    if (auto server = options.value ("--server"))
    {
        if (! vexlar::isFirmwareServerAddress (*server))
            return usageError ("--server must be an http:// or https:// address");

        vexlar::setFirmwareServerBaseUrl (*server);
    }

    juce::ValueTree releases ("firmwares");
    const auto result = vexlar::fetchFirmwareList (product->getIntValue(), releases);

    if (result.failed())
        return failWith (result.getErrorMessage());

    for (int i = 0; i < releases.getNumChildren(); ++i)
    {
        const auto release = releases.getChild (i);
        printLine (release["name"].toString() + "\t" + release["version"].toString() + "\t"
                   + vexlar::firmwareUrlForRelease (releases, i).toString (false));
    }

    return exitOk;
}

} // namespace omro::cli
