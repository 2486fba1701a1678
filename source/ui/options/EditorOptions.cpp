/*
 * Turns the argument list into an EditorOptions in one pass from left to right. A mistake does not
 * stop the pass: the first error text is kept and the rest of the line is still read, so the other
 * fields may be filled when error is set. Options that take a value move the shared loop index on
 * through takeValue, which keeps their value from being read as an argument of its own.
 */
#include "ui/options/EditorOptions.h"
#include "firmware/FirmwareCatalogue.h"

namespace omro
{

EditorOptions EditorOptions::parse (const juce::StringArray& arguments)
{
    EditorOptions options;
    bool serverGiven = false, logGiven = false;

    auto fail = [&options] (const juce::String& text)
    {
        if (options.error.isEmpty())
            options.error = text;
    };

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& arg = arguments[i];

        // The value of an option that takes one; fails when it is missing.
        auto takeValue = [&] (bool& given) -> juce::String
        {
            // A repeat still takes its value, so that it does not land in otherArguments:
            // "--midi-log a --midi-log b" sets the error and leaves b as the log.
            if (given)
                fail (arg + " given twice");

            given = true;

            // An empty argument counts as missing and is not taken; the main loop then passes over
            // it. A value that looks like an option is accepted: "--midi-log --simulate" logs to a
            // file named "--simulate" and simulates nothing.
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty())
            {
                fail (arg + " needs a value");
                return {};
            }

            return arguments[++i];
        };

        if (arg == "--")
        {
            // Whatever follows is no option, even when it begins with a hyphen (a file named so).
            while (++i < arguments.size())
                if (arguments[i].isNotEmpty())
                    options.otherArguments.add (arguments[i]);
        }
        else if (arg == "--help" || arg == "-h")
        {
            options.help = true;
        }
        else if (arg == "--version" || arg == "-V")
        {
            options.version = true;
        }
        else if (arg == "--simulate")
        {
            options.simulate = true;
        }
        else if (arg == "--firmware-server")
        {
            const auto url = takeValue (serverGiven);

            // An empty url means takeValue has already failed.
            if (url.isNotEmpty() && ! vexlar::isFirmwareServerAddress (url))
                fail ("--firmware-server must be an http:// or https:// address, not '" + url + "'");

            options.firmwareServer = url;
        }
        else if (arg == "--midi-log")
        {
            const auto path = takeValue (logGiven);

            // getChildFile() returns an absolute path unchanged. Without the test, an empty path
            // would name the working folder itself.
            if (path.isNotEmpty())
                options.midiLog = juce::File::getCurrentWorkingDirectory().getChildFile (path);
        }
        else if (arg.startsWith ("--"))
        {
            // Names match as a whole, so "--midi-log=x" ends up here, while "-x" with its single
            // hyphen goes to otherArguments.
            options.unknownOptions.add (arg);
        }
        else if (arg.isNotEmpty())
        {
            options.otherArguments.add (arg);
        }
    }

    if (options.midiLog.isDirectory())
        fail ("--midi-log: " + options.midiLog.getFullPathName() + " is a folder");

    return options;
}

juce::String EditorOptions::getUsage()
{
    return "Usage: omro [OPTIONS] [--] [FILE.omro]\n"
           "The ZentrolaPro X/XS mapping editor and Vexlar firmware updater (a window; omro-cli works without one).\n"
           "\n"
           "  FILE.omro                 a mapping file to load at start, as Load File does; a second start\n"
           "                            hands it to the editor already running\n"
           "  --simulate                a simulated ZentrolaPro X and XS in place of the system's MIDI ports\n"
           "  --firmware-server URL     the firmware download server (http:// or https://) for this run\n"
           "  --midi-log FILE           appends every MIDI message sent (OUT) or received (IN) to FILE\n"
           "  --                        ends the options: the next argument is the file\n"
           "  --help, -h                this text\n"
           "  --version, -V             the version\n"
           "\n"
           "Exit status: 0 when the editor ended, 1 when it could not start (no display, no MIDI log),\n"
           "2 on a wrong command line.\n";
}

juce::StringArray EditorOptions::getRunOptionNames() const
{
    juce::StringArray names;

    // The order is that of these lines, not of the command line: "--midi-log x --simulate" gives
    // "--simulate", "--midi-log".
    if (simulate)                   names.add ("--simulate");
    if (firmwareServer.isNotEmpty()) names.add ("--firmware-server");
    if (midiLog != juce::File())    names.add ("--midi-log");

    return names;
}

} // namespace omro
