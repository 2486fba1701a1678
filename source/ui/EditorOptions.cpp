/*
 * Turns the command line into an EditorOptions in one pass, without stopping at a mistake. The
 * loop sorts each argument into a known option, an unknown one or a plain argument, and takeValue
 * moves the loop's index past a value it consumes. Mistakes go through fail into the error text,
 * which the caller has to check.
 */
#include "ui/EditorOptions.h"
#include "firmware/FirmwareCatalogue.h"

namespace omro
{

EditorOptions EditorOptions::parse (const juce::StringArray& arguments)
{
    EditorOptions options;
    bool serverGiven = false, logGiven = false;

    auto fail = [&options] (const juce::String& text)
    {
        // Only the first mistake is kept; later ones do not overwrite it.
        if (options.error.isEmpty())
            options.error = text;
    };

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& arg = arguments[i];

        // The value of an option that takes one; fails when it is missing.
        auto takeValue = [&] (bool& given) -> juce::String
        {
            if (given)
                fail (arg + " given twice");

            given = true;

            // Whatever follows counts as the value, even another option: "--midi-log --simulate"
            // gives a log path named "--simulate" and leaves simulate unset.
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty())
            {
                fail (arg + " needs a value");
                return {};
            }

            return arguments[++i];
        };

        if (arg == "--simulate")
        {
            options.simulate = true;
        }
        else if (arg == "--firmware-server")
        {
            const auto url = takeValue (serverGiven);

            if (url.isNotEmpty() && ! vexlar::isFirmwareServerAddress (url))
                fail ("--firmware-server must be an http:// or https:// address, not '" + url + "'");

            options.firmwareServer = url;
        }
        else if (arg == "--midi-log")
        {
            const auto path = takeValue (logGiven);

            // A relative path is resolved against the working directory; getChildFile takes an
            // absolute one as it is.
            if (path.isNotEmpty())
                options.midiLog = juce::File::getCurrentWorkingDirectory().getChildFile (path);
        }
        else if (arg.startsWith ("--"))
        {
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

juce::StringArray EditorOptions::getRunOptionNames() const
{
    juce::StringArray names;

    if (simulate)                   names.add ("--simulate");
    if (firmwareServer.isNotEmpty()) names.add ("--firmware-server");
    if (midiLog != juce::File())    names.add ("--midi-log");

    return names;
}

} // namespace omro
