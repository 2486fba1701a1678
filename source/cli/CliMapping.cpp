#include "cli/CliCommands.h"
#include "device/LoggingMidiPorts.h"
#include "device/MappingTransfer.h"
#include "device/MidiHex.h"
#include "device/SimulatedSurface.h"
#include "device/VirtualMidiPorts.h"
#include "model/ZentrolaProX.h"
#include <iostream>
#include <optional>

namespace omro::cli
{

namespace
{
    const char* const dumpHelp =
        "Usage: omro-cli dump [FILE] [--mode KEY] [--product CODE]\n"
        "Prints the 262 MIDI messages that \"Send Data\" sends, in send order, one per line, each byte as two\n"
        "hex digits. Without FILE the built-in map of mode KEY (mackie, logic, pro-tools, user-defined;\n"
        "default mackie); with FILE the mapping file, loaded as \"Load File\" loads it (its mode is used).\n"
        "CODE is the product: 94 (ZentrolaPro X, default) or 130 (ZentrolaPro XS).\n";

    const char* const sendHelp =
        "Usage: omro-cli send (--port NAME | --virtual [--port NAME]) [FILE] [--mode KEY] [--product CODE]\n"
        "                     [--log LOGFILE]\n"
        "Sends the mapping to the surface on MIDI output port NAME, as \"Send Data\" does, and prints \"Done!\".\n"
        "--virtual sends to a simulated surface instead (named NAME, or \"Zentrola Pro X\" / \"Zentrola Pro XS\"\n"
        "after CODE) and prints what it decoded; exit status 1 if it found any problem.\n"
        "--log writes every MIDI message sent to LOGFILE, one per line: OUT and the bytes in hex.\n"
        "FILE, KEY and CODE as for dump.\n";

    const char* const portsHelp =
        "Usage: omro-cli ports\n"
        "Lists the names of the system's MIDI output ports and input ports.\n";

    struct MappingOptions
    {
        std::optional<juce::String> file, modeKey, port, logFile;
        int productCode = 94;
        bool isVirtual = false;
        bool help = false;
    };

    // Parses the options of dump (sendOptions false) or send; an error text when the line is wrong.
    juce::String parseOptions (const juce::StringArray& args, bool sendOptions, MappingOptions& options)
    {
        for (int i = 0; i < args.size(); ++i)
        {
            const auto& arg = args[i];

            auto takeValue = [&] (std::optional<juce::String>& target) -> juce::String
            {
                if (target.has_value())
                    return arg + " given twice";
                if (i + 1 >= args.size())
                    return arg + " needs a value";
                target = args[++i];
                return {};
            };

            juce::String error;

            if (arg == "--help" || arg == "-h")
                options.help = true;
            else if (arg == "--mode")
                error = takeValue (options.modeKey);
            else if (arg == "--product")
            {
                std::optional<juce::String> code;
                error = takeValue (code);
                if (error.isEmpty())
                {
                    if (*code != "94" && *code != "130")
                        return "--product must be 94 or 130, not '" + *code + "'";
                    options.productCode = code->getIntValue();
                }
            }
            else if (sendOptions && arg == "--port")
                error = takeValue (options.port);
            else if (sendOptions && arg == "--log")
                error = takeValue (options.logFile);
            else if (sendOptions && arg == "--virtual")
                options.isVirtual = true;
            else if (arg.startsWith ("-") && arg != "-")
                return "unknown option '" + arg + "'";
            else if (options.file.has_value())
                return "only one mapping file can be given";
            else
                options.file = arg;

            if (error.isNotEmpty())
                return error;
        }

        if (options.modeKey.has_value())
        {
            if (options.file.has_value())
                return "--mode cannot go with a mapping file: the file names its mode";
            if (! isSupportedMode (parseModeKey (*options.modeKey)))
                return "--mode must be mackie, logic, pro-tools or user-defined, not '" + *options.modeKey + "'";
        }

        if (sendOptions && ! options.help && ! options.isVirtual && ! options.port.has_value())
            return "send needs --port NAME or --virtual";

        return {};
    }

    juce::File fileFromArgument (const juce::String& path)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    // The model as the editor has it, with its settings file sent to a folder of its own that goes away
    // afterwards: the tool never touches the editor's settings.
    class CliModel
    {
    public:
        CliModel()
            : settingsFolder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                                  .getNonexistentChildFile ("omro-cli-settings", {}, false))
        {
            settingsFolder.createDirectory();
            ZentrolaProX::setSettingsFolderOverride (settingsFolder);
            model = ZentrolaProX::getInstance();
        }

        ~CliModel()
        {
            ZentrolaProX::deleteInstance();
            ZentrolaProX::setSettingsFolderOverride ({});
            settingsFolder.deleteRecursively();
        }

        // The map of the chosen mode, or of the file, made current; the product set.
        juce::Result prepare (const MappingOptions& options)
        {
            if (options.file.has_value())
            {
                const auto loaded = model->loadMapping (fileFromArgument (*options.file));
                if (loaded.failed())
                    return loaded;
            }
            else
            {
                model->setMode (parseModeKey (options.modeKey.value_or ("mackie")));
            }

            model->setProductCode (options.productCode);
            return juce::Result::ok();
        }

        ZentrolaProX& operator*() const { return *model; }
        ZentrolaProX* operator->() const { return model; }

    private:
        juce::File settingsFolder;
        ZentrolaProX* model = nullptr;
    };

    int failWith (const juce::Result& result)
    {
        printError (result.getErrorMessage());
        return exitFailed;
    }

    void printDecodedTransfer (const SimulatedSurface& surface)
    {
        const auto transfer = surface.getLastTransfer();

        printLine ("Simulated surface \"" + surface.getPortName() + "\" received "
                   + juce::String ((int) transfer.messages.size()) + " messages");
        printLine ("product code: " + juce::String (transfer.productCode));
        printLine ("mode: " + juce::String (transfer.mode + 1)
                   + (isSupportedMode (transfer.mode) ? " (" + modeDisplayName (transfer.mode) + ")" : juce::String()));

        for (int id = 1; id <= numControls; ++id)
        {
            const auto& c = transfer.control (id);
            printLine ("control " + juce::String (id).paddedLeft (' ', 3) + " " + kindText (kindOfControl (id)).paddedRight (' ', 12)
                       + " channel " + juce::String (c.channel) + ", type " + juce::String (c.typeCode)
                       + ", value " + juce::String (c.value));
        }

        auto problems = transfer.problems;
        problems.addArray (surface.getStrayMessages(), 0);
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

    if (options.help)
    {
        std::cout << dumpHelp;
        return exitOk;
    }
    if (error.isNotEmpty())
        return usageError ("dump: " + error);

    CliModel model;
    const auto prepared = model.prepare (options);
    if (prepared.failed())
        return failWith (prepared);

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

    if (options.help)
    {
        std::cout << sendHelp;
        return exitOk;
    }
    if (error.isNotEmpty())
        return usageError ("send: " + error);

    CliModel model;
    const auto prepared = model.prepare (options);
    if (prepared.failed())
        return failWith (prepared);

    // The simulated surface, when asked for, stands in for the system's ports.
    VirtualMidiPorts virtualPorts;
    SimulatedSurface surface (options.port.value_or (options.productCode == 130 ? "Zentrola Pro XS" : "Zentrola Pro X"));
    std::optional<ScopedMidiPorts> virtualInPlace;

    if (options.isVirtual)
    {
        surface.setProductCode (options.productCode);
        virtualPorts.attach (surface);
        virtualInPlace.emplace (virtualPorts);
    }

    std::optional<LoggingMidiPorts> logging;
    std::optional<ScopedMidiPorts> loggingInPlace;

    if (options.logFile.has_value())
    {
        logging.emplace (MidiPorts::current(), fileFromArgument (*options.logFile));
        if (logging->getLogResult().failed())
            return failWith (logging->getLogResult());
        loggingInPlace.emplace (*logging);
    }

    model->setDeviceName (options.isVirtual ? surface.getPortName() : *options.port);
    const auto sent = model->sendMapping();

    loggingInPlace.reset();
    logging.reset();

    if (sent.failed())
        return failWith (sent);

    printLine ("Done!");

    if (options.isVirtual)
    {
        printDecodedTransfer (surface);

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
    if (args.contains ("--help") || args.contains ("-h"))
    {
        std::cout << portsHelp;
        return exitOk;
    }
    if (! args.isEmpty())
        return usageError ("ports: unexpected argument '" + args[0] + "'");

    auto& ports = MidiPorts::current();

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
