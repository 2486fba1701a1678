/*
 * Turns a map into the MIDI messages of a transfer, prints them as hex or sends them, and lists
 * the ports there are. Both dump and send read their options through parseOptions and let
 * CliModel::prepare load or pick the map. A send goes through MidiPorts::current(), which is
 * replaced in layers: first by virtual ports when a simulated surface is asked for, then by a
 * logger around whatever is current. The logger is taken off again before the outcome is reported.
 */
#include "cli/CliCommands.h"
#include "cli/CliModel.h"
#include "cli/CliOptions.h"
#include "cli/ControlListing.h"
#include "device/LoggingMidiPorts.h"
#include "device/MappingTransfer.h"
#include "device/MidiHex.h"
#include "simulation/SimulatedSurface.h"
#include "simulation/VirtualMidiPorts.h"
#include "firmware/ProductCatalogue.h"
#include <iostream>
#include <optional>

namespace omro::cli
{

namespace
{
    // What dump or send was asked for, starting from the defaults of a line without options.
    // productGiven tells a typed 94 from the default 94, which matters to runSend when the port
    // names another model.
    struct MappingOptions
    {
        std::optional<juce::String> file, port, logFile;
        int mode = mcpMode;
        int productCode = 94;
        bool productGiven = false;
        bool isVirtual = false;
    };

    // Parses the options of dump (sendOptions false) or send; an error text when the line is wrong.
    juce::String parseOptions (const juce::StringArray& args, bool sendOptions, MappingOptions& options)
    {
        ParsedOptions parsed;
        // For dump the lists leave out --port, --log and --virtual, so typing one is an unknown
        // option, and the reads of these below find nothing.
        auto error = parseArguments (args, sendOptions ? juce::StringArray { "--mode", "--product", "--port", "--log" }
                                                       : juce::StringArray { "--mode", "--product" },
                                     sendOptions ? juce::StringArray { "--virtual" } : juce::StringArray(), true, parsed);
        if (error.isNotEmpty())
            return error;

        if (parsed.plain.size() > 1)
            return "only one mapping file can be given";

        if (! parsed.plain.isEmpty())
            options.file = parsed.plain[0];

        options.port = parsed.value ("--port");
        options.logFile = parsed.value ("--log");
        options.isVirtual = parsed.has ("--virtual");

        if (auto product = parsed.value ("--product"))
        {
            options.productCode = parseSurfaceProduct (*product);
            options.productGiven = true;

            if (options.productCode < 0)
                return "--product must be 94 or 130 (or X, XS), not '" + *product + "'";
        }

        if (auto mode = parsed.value ("--mode"))
        {
            // The two are refused together even when they would agree.
            if (options.file.has_value())
                return "--mode cannot go with a mapping file: the file names its mode";

            options.mode = parseModeName (*mode);

            if (options.mode < 0)
                return "--mode must be " + juce::String (modeNamesHint) + ", not '" + *mode + "'";
        }

        // Both may be given, and the port name then becomes the simulated surface's name. This
        // test is also what lets runSend use *options.port whenever isVirtual is false.
        if (sendOptions && ! options.isVirtual && ! options.port.has_value())
            return "send needs --port NAME or --virtual";

        return {};
    }

    // Prints what the surface decoded from the messages it received, not what the model holds, so
    // that the transfer itself can be judged.
    void printDecodedTransfer (const SimulatedSurface& surface)
    {
        const auto transfer = surface.getLastTransfer();

        printLine ("Simulated surface \"" + surface.getPortName() + "\" received "
                   + juce::String ((int) transfer.messages.size()) + " messages");
        printLine ("product code: " + juce::String (transfer.productCode));
        // Modes count from 0 inside the program and from 1 in this line, so mode 3 is printed as
        // 4. The name is looked up only for a supported mode, as a decoded transfer may carry
        // another number.
        printLine ("mode: " + juce::String (transfer.mode + 1)
                   + (isSupportedMode (transfer.mode) ? " (" + modeDisplayName (transfer.mode) + ")" : juce::String()));

        for (int id = 1; id <= numControls; ++id)
        {
            const auto& c = transfer.control (id);
            // The surface keeps a type code, which typeNibbleOfCode turns into the nibble that
            // typeWord names; it needs the control's id for that.
            printLine ("control " + juce::String (id).paddedLeft (' ', 3) + " " + kindText (kindOfControl (id)).paddedRight (' ', 12)
                       + " channel " + juce::String (c.channel) + ", type " + typeWord (SimulatedSurface::typeNibbleOfCode (id, c.typeCode))
                       + ", value " + juce::String (c.value));
        }

        auto problems = transfer.problems;
        problems.addArray (surface.getStrayMessages(), 0);
        // A missing close is named only when no other problem is listed, so that an unfinished
        // transfer never ends as "problems: none".
        if (! transfer.closed && problems.isEmpty())
            problems.add ("closing message missing");

        if (problems.isEmpty())
            printLine ("problems: none");
        else
            for (const auto& p : problems)
                printLine ("problem: " + p);
    }
}

//==============================================================================
int runDump (const juce::StringArray& args)
{
    MappingOptions options;
    const auto error = parseOptions (args, false, options);

    if (error.isNotEmpty())
        return usageError ("dump: " + error);

    CliModel model;
    const auto prepared = model.prepare (options.file, options.mode, options.productCode);
    if (prepared.failed())
        return failWith (prepared);

    // The transfer is built in full before anything is printed, so a failure leaves the standard
    // output empty instead of holding part of a transfer.
    std::vector<TransferMessage> transfer;
    const auto built = buildCurrentTransfer (*model, transfer);
    if (built.failed())
        return failWith (built);

    juce::String text;
    for (const auto& item : transfer)
        text << toHexBytes (item.message) << "\n";

    std::cout << text;
    return exitOk;
}

int runSend (const juce::StringArray& args)
{
    MappingOptions options;
    const auto error = parseOptions (args, true, options);

    if (error.isNotEmpty())
        return usageError ("send: " + error);

    // A port that names its model decides the product; a --product that says otherwise is refused.
    const auto portModel = options.port.has_value() ? vexlar::surfaceModelOfPort (*options.port) : vexlar::noProductCode;

    if (vexlar::isIdentified (portModel))
    {
        // Only a typed product is compared with the port. The default 94 simply gives way, for
        // instance to 130 when the port names that model.
        if (options.productGiven)
        {
            const auto fits = vexlar::checkPortFitsSurfaceModel (*options.port, options.productCode);
            if (fits.failed())
                return failWith (juce::Result::fail ("omro-cli: send: " + fits.getErrorMessage()));
        }

        // This has to be settled before prepare, which passes the code on to the model.
        options.productCode = portModel;
    }

    CliModel model;
    const auto prepared = model.prepare (options.file, options.mode, options.productCode);
    if (prepared.failed())
        return failWith (prepared);

    // The simulated surface, when asked for, stands in for the system's ports.
    VirtualMidiPorts virtualPorts;
    // The surface is made on every run but attached only with --virtual. It and virtualPorts are
    // declared before virtualInPlace, so they are destroyed after it and outlive their use as the
    // current ports.
    SimulatedSurface surface (options.port.value_or (options.productCode == 130 ? "Zentrola Pro XS" : "Zentrola Pro X"));
    std::optional<ScopedMidiPorts> virtualInPlace;

    if (options.isVirtual)
    {
        // A port that names its model expects that model's code, as the surface itself would; any other
        // name stands for the product asked for.
        if (! vexlar::isIdentified (portModel))
            surface.setProductCode (options.productCode);

        virtualPorts.attach (surface);
        virtualInPlace.emplace (virtualPorts);
    }

    std::optional<LoggingMidiPorts> logging;
    std::optional<ScopedMidiPorts> loggingInPlace;

    if (options.logFile.has_value())
    {
        // The logger wraps the ports that are current at this moment, so this block must follow
        // the virtual one; a simulated transfer is then logged as well.
        logging.emplace (MidiPorts::current(), fileFromArgument (*options.logFile));
        // A log that has failed ends the command here, before anything is sent.
        if (logging->getLogResult().failed())
            return failWith (logging->getLogResult());
        loggingInPlace.emplace (*logging);
    }

    // With --virtual the name is asked of the surface, which has one even when no --port was
    // given.
    model->setDeviceName (options.isVirtual ? surface.getPortName() : *options.port);
    const auto sent = model->sendMapping();

    // The logger leaves its place as the current ports before it is destroyed. The other order
    // would leave a destroyed object in use, and the port lookup below needs working ports.
    loggingInPlace.reset();
    logging.reset();

    if (sent.failed())
    {
        printError (sent.getErrorMessage());

        // The list of ports helps only when the named one does not exist; otherwise the send
        // failed for another reason and its own message is enough.
        if (! options.isVirtual && ! MidiPorts::current().getOutputNames().contains (*options.port))
            printError (describeExistingPorts (true));

        return exitFailed;
    }

    printLine ("Done!");

    if (options.isVirtual)
    {
        printDecodedTransfer (surface);

        // A send without errors is not enough for a simulated run: a bad transfer or a stray
        // message also ends in exitFailed, after the full report has been printed.
        if (! surface.getLastTransfer().isGood() || ! surface.getStrayMessages().isEmpty())
        {
            printError ("The simulated surface found problems in the transfer");
            return exitFailed;
        }
    }

    return exitOk;
}

int runPorts (const juce::StringArray& args)
{
    ParsedOptions options;
    // Plain arguments are not allowed here, so "ports foo" is an error.
    const auto error = parseArguments (args, {}, { "--json" }, false, options);

    if (error.isNotEmpty())
        return usageError ("ports: " + error);

    auto& ports = MidiPorts::current();

    if (options.has ("--json"))
    {
        auto object = std::make_unique<juce::DynamicObject>();
        // Both keys are written even when there are no ports, and then hold empty arrays.
        object->setProperty ("outputs", juce::var (ports.getOutputNames()));
        object->setProperty ("inputs", juce::var (ports.getInputNames()));
        printJson (juce::var (object.release()));
        return exitOk;
    }

    auto printNames = [] (const juce::String& heading, const juce::StringArray& names)
    {
        printLine (heading);
        if (names.isEmpty())
            printLine ("  (none)");
        for (const auto& name : names)
            printLine ("  " + name);
    };

    printNames ("MIDI outputs:", ports.getOutputNames());
    printNames ("MIDI inputs:", ports.getInputNames());
    return exitOk;
}

} // namespace omro::cli
