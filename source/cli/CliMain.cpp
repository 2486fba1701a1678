/*
 * Turns a command line into one command's exit status. main starts JUCE, gets the arguments and
 * hands them to dispatch, which answers help and version requests itself and otherwise looks the
 * first word up in a constant table and calls that entry's function with the remaining words. The
 * same table supplies the help text, so a command becomes callable and documented by one entry.
 * The small print and error functions at the top are shared with the command functions: results go
 * to stdout, errors to stderr, and the two error helpers also return the exit status, so that a
 * caller can report and return in one statement.
 */
#include "cli/CliCommands.h"
#include "cli/CommandAvailability.h"
#include "cli/Console.h"
#include "device/MidiSystemProbe.h"
#include <juce_events/juce_events.h>
#include <iostream>

#ifndef OMRO_VERSION
 // Used only when the build does not define OMRO_VERSION itself. A definition from outside must
 // also be something that can be streamed to std::cout, such as a quoted string.
 #define OMRO_VERSION "2.31"
#endif

namespace omro::cli
{

// std::endl flushes after each line, so a reader at the other end of a pipe sees a line as soon as
// it is printed and not when the buffer fills. The same holds for the two functions below.
void printLine (const juce::String& text)  { std::cout << text << std::endl; }
// Kept off stdout so that redirected or piped results, JSON above all, never have error text mixed
// into them.
void printError (const juce::String& text) { std::cerr << text << std::endl; }
void printJson (const juce::var& value)    { std::cout << juce::JSON::toString (value) << std::endl; }

// For a command line that is itself wrong: adds the program's name to the text and a pointer to
// the help. Callers pass the bare reason, as in "new: " plus the parser's message, and must not
// put "omro-cli: " in front of it.
int usageError (const juce::String& text)
{
    printError ("omro-cli: " + text);
    printError ("Try 'omro-cli --help'.");
    return exitUsage;
}

// For an operation that was understood but failed or was refused. Unlike usageError it prints the
// message exactly as it is, so whoever builds the Result has to include the "omro-cli: " prefix.
// Pass only failed results: the status is exitFailed whatever the Result holds.
int failWith (const juce::Result& result)
{
    printError (result.getErrorMessage());
    return exitFailed;
}

namespace
{
    // One entry of the command table. The pointers refer to string literals, which live as long as
    // the program, so nothing here owns or frees memory.
    struct Command
    {
        // Compared exactly and with case by dispatch. The words "help", "--help", "-h",
        // "--version" and "-V" are handled before the table is searched, so an entry with one of
        // those names would never run.
        const char* name;
        const char* usage;          // after "omro-cli "; further lines of it are indented by the printer
        const char* description;    // lines of text, each ending with a newline
        // Receives the words after the command's name and returns the exit status of the process,
        // which dispatch and main pass on unchanged.
        int (*run) (const juce::StringArray&);
    };

    // Every command of omro-cli with its help: `omro-cli --help` prints all of it, `omro-cli COMMAND --help` one entry.
    constexpr Command commands[] {
        { "new", "new --mode KEY [--force] OUT.omro",
          "Writes the factory mapping of mode KEY to OUT.omro, exactly as the editor's \"Save File\" writes it.\n"
          "A name that does not end in .omro, which the editor's Load File would not offer, is refused (exit\n"
          "status 1).\n"
          "KEY: mackie, logic, pro-tools or user-defined; also mcp, hui, user and the names the editor shows\n"
          "(MCP, Logic, HUI, \"User Defined (MCP)\"); case is ignored.\n"
          "--force     replace OUT.omro if it exists (otherwise an existing file is left alone, exit status 1)\n",
          runNew },

        { "show", "show FILE [--product CODE] [--json]",
          "Prints the mapping file as the editor shows it, one line per control, fields separated by tabs:\n"
          "id, kind, the control's name on the surface, type (note, cc, program, pitch), channel, value and\n"
          "the caption the editor shows for it. In HUI type and channel are \"-\", as the editor leaves them empty.\n"
          "--product   CODE: 94 or X (ZentrolaPro X, default), 130 or XS (ZentrolaPro XS: its controls only)\n"
          "--json      one JSON object: mode, modeName, product, productName, the controls (HUI: type and\n"
          "            channel null) and sharedMessages, the groups check lists ({\"message\", \"controls\"})\n",
          runShow },

        { "set", "set FILE ID [--type note|cc|pitch|program] [--chan N] [--value N]",
          "Changes control ID (1-114) of a User Defined (MCP) mapping file as the editor's Msg Type, Channel and\n"
          "Message boxes would: a button may send note, cc or program, every other control cc or pitch; the\n"
          "channel is 1-16, the value 0-127; controls 43-46 and 75 are locked. The file is written back as\n"
          "\"Save File\" writes it, through a temporary file and a rename, and the control's new line (as show\n"
          "prints it) goes to stdout. Anything the editor cannot do is refused with exit status 1, the file left\n"
          "byte for byte as it was; so is a FILE whose name does not end in .omro.\n",
          runSet },

        { "diff", "diff A.omro B.omro",
          "Compares two mapping files as the editor shows them: a line \"mode: KEY -> KEY\" when their modes\n"
          "differ, then one line per control that differs: id, kind and name, then the changed fields\n"
          "(\"type: note -> cc; value: 0 -> 16; caption: ...\"), separated by tabs.\n"
          "Exit status 0 when they are equal, 1 when they differ, 2 on an error (as diff(1)).\n",
          runDiff },

        { "check", "check FILE [--product CODE]",
          "Lists the controls of the mapping file that send the same message (the same type, channel and value;\n"
          "in HUI the same function), which the host cannot tell apart: each message on a line, then a line per\n"
          "control sending it, with a tab, its id, a tab and its name. The locked controls are left out, and\n"
          "so are the controls the product lacks. --product as for show.\n"
          "Exit status 0 when no two controls share a message, 1 when any do.\n",
          runCheck },

        { "render", "render FILE OUT.png|OUT.jpg [--product CODE] [--names]",
          "Paints the editor's panel with the mapping file loaded, every control's caption drawn in, into a\n"
          "picture for printing as a reference chart: 1010 x 670 for the ZentrolaPro X, 760 x 670 for the XS.\n"
          "PNG when OUT ends in .png, JPEG for .jpg or .jpeg; any other name is refused (exit status 1).\n"
          "Needs no window. --product as for show.\n"
          "--names     write each control's name on the surface under its caption, and leave out the editor's\n"
          "            boxes and command buttons\n",
          runRender },

        { "dump", "dump [FILE] [--mode KEY] [--product CODE]",
          "Prints the 262 MIDI messages that \"Send Data\" sends, in send order, one per line, each byte as two\n"
          "hex digits. Without FILE the built-in map of mode KEY (as for new; default mackie); with FILE the\n"
          "mapping file, loaded as \"Load File\" loads it (its mode is used). --product as for show.\n",
          runDump },

        { "send", "send (--port NAME | --virtual [--port NAME]) [FILE] [--mode KEY] [--product CODE] [--log LOGFILE]",
          "Sends the mapping to the surface on MIDI output port NAME, as \"Send Data\" does, and prints \"Done!\".\n"
          "--virtual   send to a simulated surface instead (named NAME, or \"Zentrola Pro X\" / \"Zentrola Pro XS\"\n"
          "            after CODE) and print what it decoded; exit status 1 if it found any problem\n"
          "--log       write every MIDI message sent to LOGFILE, one per line: OUT and the bytes in hex\n"
          "FILE, KEY and CODE as for dump. A port NAME that identifies as the ZentrolaPro X or XS (as identify\n"
          "names it) gives the product; a --product that contradicts it is refused, exit status 1.\n",
          runSend },

        { "ports", "ports [--json]",
          "Lists the names of the system's MIDI output ports and input ports.\n"
          "--json      {\"outputs\": [...], \"inputs\": [...]}\n",
          runPorts },

        { "identify", "identify [--json] NAME...",
          "Prints, for each MIDI port name, the product code identified from it, a tab and the product's name\n"
          "(2000 and \"Unknown\" when no product of the range goes by that name).\n"
          "--json      an array of {\"port\", \"code\", \"product\", \"identified\"}\n",
          runIdentify },

        { "upgrade", "upgrade --port NAME [--product CODE] (--file IMAGE.bin | --release latest|VERSION)\n"
                     "[--server URL] [--yes] [--log LOGFILE] [--virtual]",
          "Upgrades the firmware of the device whose MIDI ports are named NAME, as the firmware wizard does:\n"
          "asks the device to enter its upgrade mode, waits for the \"Vexlar firmware upgrade\" ports, uploads\n"
          "the image and resets the device.\n"
          "A device already in its upgrade mode (NAME is a \"Vexlar firmware upgrade\" port, as one whose\n"
          "upload was cut short comes back) is upgraded there, as the product --product names: it is asked for\n"
          "nothing, the image is uploaded to NAME and the device reset. Such a device takes any image, so\n"
          "--product is required there; name the right one.\n"
          "--product   CODE: a product code, or X or XS (ZentrolaPro X or XS); beside a NAME that identifies a\n"
          "            product it must be that product, otherwise the upgrade is refused (exit status 1)\n"
          "--file      a local image; its file name must fit the product (identified from NAME, or --product),\n"
          "            and it must have 512 to 63487 bytes (a refusal names the rule, as the editor does)\n"
          "--release   the newest release the firmware server offers for that product (latest, by version\n"
          "            number), or the release of that version; downloaded, then uploaded as a local image\n"
          "--server    the firmware server's base URL (http:// or https://) instead of the built-in one\n"
          "--yes       do not ask for confirmation after the warning\n"
          "--log       write every MIDI message sent (OUT) and received (IN) to LOGFILE, in hex\n"
          "--virtual   upgrade a simulated device of the product NAME identifies (with NAME \"Vexlar firmware\n"
          "            upgrade\", one in upgrade mode, of the product --product names), and tell whether the image\n"
          "            it rebuilt equals the file; it takes about as long as a real one to store each block\n"
          "Once the device has been asked to enter upgrade mode (one already in it: once the upload starts), an\n"
          "interrupt (Ctrl+C) or SIGTERM only warns: stopping then would leave the device without firmware. A\n"
          "second one stops the upgrade after sending the device the reset frame. The exit status is 1 whenever\n"
          "the upload did not complete.\n",
          runUpgrade },

        { "releases", "releases --product CODE [--server URL] [--json]",
          "Lists the firmware releases the download server offers for product CODE (a product code, or X or\n"
          "XS): name, version and download address, separated by tabs, and a fourth field \"newest\" on the\n"
          "newest release (the one upgrade takes for \"latest\" and the wizard preselects), whatever the\n"
          "server's order. A server that has no release list for the product (HTTP 404) is told apart from\n"
          "one that cannot be reached.\n"
          "--server    the firmware server's base URL (http:// or https://) instead of the built-in one\n"
          "--json      an array of {\"name\", \"version\", \"url\", \"newest\"}, newest true on the newest release\n",
          runReleases },
    };

    const char* const introduction =
        "omro-cli: the ZentrolaPro X/XS mapping editor and the Vexlar firmware upgrader, from the command line.\n";

    // Ends with a newline because printHelp appends a further sentence straight after it.
    const char* const closing =
        "Options of omro-cli itself:\n"
        "  omro-cli --help, -h        this text; omro-cli COMMAND --help shows one command\n"
        "  omro-cli --version, -V     the version\n"
        "\n"
        "Exit status: 0 on success, 1 when the operation fails or is refused, 2 on a usage error\n"
        "(diff: 0 equal, 1 different, 2 error).\n";

    // Puts indent before each line of text. Trailing white space is trimmed first and one newline
    // added at the end, so a description that ends in a newline does not gain an extra line made
    // of the indent alone.
    juce::String indented (const juce::String& text, const juce::String& indent)
    {
        juce::StringArray lines;
        lines.addLines (text.trimEnd());

        for (auto& line : lines)
            line = indent + line;

        return lines.joinIntoString ("\n") + "\n";
    }

    // Builds the usage text of a command, with further lines aligned under the first argument.
    // firstIndent is whatever stands before "omro-cli", either spaces or the word "Usage: "; only
    // its length matters for the alignment.
    juce::String usageLines (const Command& c, const juce::String& firstIndent)
    {
        juce::StringArray lines;
        lines.addLines (c.usage);

        for (int i = 1; i < lines.size(); ++i)
            lines.set (i, juce::String::repeatedString (" ", firstIndent.length() + 9 + (int) strlen (c.name) + 1) + lines[i]);

        return firstIndent + "omro-cli " + lines.joinIntoString ("\n") + "\n";
    }

    // Assembles the full help in table order, so the order of the entries is the order the user
    // reads them in.
    void printHelp()
    {
        juce::String text (introduction);
        text << "\nUsage:\n";

        // The usage starts two columns in and the description six, which sets each command's
        // heading apart from its explanation.
        for (const auto& c : commands)
            text << usageLines (c, "  ") << indented (c.description, "      ");

        // This sentence is put together at run time because part of its wording comes from
        // describeMidiSystem().
        text << "\n" << closing << "Without " << describeMidiSystem()
             << " there are no MIDI ports; omro-cli says so in one line (\"No MIDI system: ...\").\n";
        std::cout << text;
    }

    // The description needs no indent here, since a single entry has no neighbours to be told
    // apart from, and it brings its own final newline.
    void printCommandHelp (const Command& c)
    {
        std::cout << usageLines (c, "Usage: ") << c.description;
    }

    // Takes the arguments without the program's own name: all[0] is already the command. For "show
    // a.omro --json" name becomes "show" and rest holds "a.omro" and "--json".
    int dispatch (const juce::StringArray& all)
    {
        // Indexing an empty StringArray yields an empty string, so without this test the user
        // would be told of an unknown command '' instead of a missing one.
        if (all.isEmpty())
            return usageError ("no command given");

        const auto name = all[0];
        juce::StringArray rest (all);
        rest.remove (0);

        const auto isHelp = name == "--help" || name == "-h" || name == "help";

        // "--version extra" is refused as an unexpected argument and "--help --json" as an unknown
        // option, both with exitUsage and before anything is printed to stdout. "--help -h" and
        // "help upgrade" pass and print the full help.
        if (isHelp || name == "--version" || name == "-V")
        {
            // A mistyped option beside them would otherwise pass unnoticed in a script; the full help
            // still comes for a word after it ("omro-cli help upgrade").
            for (const auto& arg : rest)
                if (! isHelp || (arg.startsWith ("-") && arg != "--help" && arg != "-h"))
                    return usageError ((arg.startsWith ("-") ? "unknown option '" : "unexpected argument '") + arg + "' beside " + name);

            if (isHelp)
                printHelp();
            else
                std::cout << "omro-cli " << OMRO_VERSION << std::endl;

            return exitOk;
        }

        for (const auto& c : commands)
        {
            if (name != c.name)
                continue;

            // Looked for anywhere among the words and before the command parses them, so "new
            // --mode --help" shows the help instead of taking "--help" as a mode. It also precedes
            // the availability test below, so the help of a command can be read even where the
            // command cannot run.
            if (rest.contains ("--help") || rest.contains ("-h"))
            {
                printCommandHelp (c);
                return exitOk;
            }

            // An empty text means that the command can run. Otherwise the reason is reported as a
            // failure and not as a usage error, because the command line itself was correct.
            if (const auto missing = whyCommandIsMissing (name); missing.isNotEmpty())
                return failWith (juce::Result::fail ("omro-cli: " + name + ": " + missing));

            return c.run (rest);
        }

        // Reached only when no table entry matched. A leading dash decides whether the word is
        // called an option or a command in the message.
        return usageError ((name.startsWith ("-") ? "unknown option '" : "unknown command '") + name + "'");
    }
}

} // namespace omro::cli

// The JUCE initialiser is a local of main, so it outlives the whole command and is torn down only
// after dispatch has returned; a command must therefore hold no JUCE objects that need the message
// manager beyond its own return.
int main (int argc, char** argv)
{
    // The upload waits run JUCE's event loop, so the tool has a message manager like the editor.
    juce::ScopedJuceInitialiser_GUI juce;

    omro::cli::prepareConsole();
    const auto args = omro::cli::getArguments (argc, argv);

    return omro::cli::dispatch (args);
}
