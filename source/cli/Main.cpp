/*
 * Entry point of the command-line tool: main collects the arguments, dispatch picks the command by
 * its first word, and that command's result becomes the exit status. The print helpers and
 * usageError are shared with the commands.
 */
#include "cli/CliCommands.h"
#include <juce_events/juce_events.h>
#include <iostream>

namespace omro::cli
{

// std::endl flushes each line, so output appears at once even when it goes to a pipe.
void printLine (const juce::String& text)  { std::cout << text << std::endl; }
void printError (const juce::String& text) { std::cerr << text << std::endl; }

// Returns the exit status so that a caller can report and leave in one statement.
int usageError (const juce::String& text)
{
    printError ("omro-cli: " + text);
    printError ("Try 'omro-cli --help'.");
    return exitUsage;
}

namespace
{
    // Nothing is parsed from this text: a new command needs a line in dispatch as well as its
    // entry here.
    const char* const helpText =
        "omro-cli: the ZentrolaPro X/XS mapping editor and the Vexlar firmware upgrader, from the command line.\n"
        "\n"
        "Usage:\n"
        "  omro-cli dump [FILE] [--mode KEY] [--product CODE]\n"
        "      Print the MIDI messages that \"Send Data\" sends, one per line, in hex.\n"
        "      KEY: mackie (default), logic, pro-tools, user-defined. CODE: 94 (default) or 130.\n"
        "  omro-cli send (--port NAME | --virtual) [FILE] [--mode KEY] [--product CODE] [--log LOGFILE]\n"
        "      Send the mapping to the surface on output port NAME, or to a simulated surface.\n"
        "  omro-cli ports\n"
        "      List the system's MIDI output and input ports.\n"
        "  omro-cli identify NAME...\n"
        "      Print the product code and name identified from each MIDI port name.\n"
        "  omro-cli upgrade (--port NAME | --virtual --port NAME) --file IMAGE.bin [--yes] [--log LOGFILE]\n"
        "      Upgrade the firmware of the device on port NAME with a local image.\n"
        "  omro-cli releases --product CODE [--server URL]\n"
        "      List the firmware releases the download server offers for a product.\n"
        "\n"
        "Exit status: 0 on success, 1 when the operation fails, 2 on a usage error.\n";

    // Takes the arguments without the program name. For "dump map --mode logic" the command is
    // dump and rest holds map, --mode and logic.
    int dispatch (const juce::StringArray& all)
    {
        if (all.isEmpty())
            return usageError ("no command given");

        const auto command = all[0];
        juce::StringArray rest (all);
        rest.remove (0);

        // Asked-for help goes to standard output and counts as success, whereas usage errors go to
        // standard error.
        if (command == "--help" || command == "-h" || command == "help")
        {
            std::cout << helpText;
            return exitOk;
        }

        if (command == "dump")      return runDump (rest);
        if (command == "send")      return runSend (rest);
        if (command == "ports")     return runPorts (rest);
        if (command == "identify")  return runIdentify (rest);
        if (command == "upgrade")   return runUpgrade (rest);
        if (command == "releases")  return runReleases (rest);

        // An option placed before the command ends up here too: "--mode logic dump" is reported as
        // unknown command '--mode'.
        return usageError ("unknown command '" + command + "'");
    }
}

} // namespace omro::cli

int main (int argc, char** argv)
{
    // The upload waits run JUCE's event loop, so the tool has a message manager like the editor.
    juce::ScopedJuceInitialiser_GUI juce;

    // Starts at 1 to leave out the program's own name, since dispatch expects the command first.
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    return omro::cli::dispatch (args);
}
