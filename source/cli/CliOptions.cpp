/*
 * Takes a command line apart and turns its words into modes, product codes, numbers and files.
 * parseArguments sorts the arguments into a ParsedOptions without judging the values; the other
 * parse functions then read single values and give -1 or an empty optional for text they do not
 * accept, so that the caller can word the error.
 */
#include "cli/CliOptions.h"
#include "device/MidiPorts.h"
#include "model/ControlModes.h"

namespace omro::cli
{

namespace
{
    // Short names a user types for the four modes, in mode order.
    constexpr const char* shortModeNames[numSupportedModes] { "mcp", "logic", "hui", "user" };

    constexpr int xProductCode = 94;
    constexpr int xsProductCode = 130;

    // A lone "-" and text such as "-5" count as plain arguments, while "-x" counts as an option.
    bool isOption (const juce::String& arg)
    {
        return arg.length() > 1 && arg.startsWithChar ('-') && ! juce::CharacterFunctions::isDigit (arg[1]);
    }
}

const char* const modeNamesHint =
    "mackie, logic, pro-tools or user-defined (or mcp, hui, user, or a name the editor shows: MCP, Logic, HUI, "
    "\"User Defined (MCP)\")";

juce::String parseArguments (const juce::StringArray& args, const juce::StringArray& valueOptions,
                             const juce::StringArray& flagOptions, bool allowPlain, ParsedOptions& out)
{
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];

        // Help is accepted without being in the caller's lists, and -h is stored as --help, so one
        // has ("--help") finds both.
        if (arg == "--help" || arg == "-h")
            out.flags.addIfNotAlreadyThere ("--help");
        else if (valueOptions.contains (arg))
        {
            if (out.values.count (arg) != 0)
                return arg + " given twice";
            if (i + 1 >= args.size())
                return arg + " needs a value";
            // The next argument is taken as the value whatever it looks like: "--port --log" gives
            // --port the value "--log".
            out.values[arg] = args[++i];
        }
        else if (flagOptions.contains (arg))
            out.flags.addIfNotAlreadyThere (arg);
        else if (isOption (arg))
            return "unknown option '" + arg + "'";
        else if (allowPlain)
            out.plain.add (arg);
        else
            return "unexpected argument '" + arg + "'";
    }

    return {};
}

int parseModeName (const juce::String& text)
{
    const auto t = text.trim();

    for (int mode = 0; mode < numSupportedModes; ++mode)
        if (t.equalsIgnoreCase (modeKey (mode)) || t.equalsIgnoreCase (modeDisplayName (mode))
              || t.equalsIgnoreCase (shortModeNames[mode]))
            return mode;

    return -1;
}

int parseSurfaceProduct (const juce::String& text)
{
    const auto t = text.trim();

    if (t == juce::String (xProductCode) || t.equalsIgnoreCase ("x") || t.equalsIgnoreCase ("ZentrolaPro X"))
        return xProductCode;

    if (t == juce::String (xsProductCode) || t.equalsIgnoreCase ("xs") || t.equalsIgnoreCase ("ZentrolaPro XS"))
        return xsProductCode;

    return -1;
}

int parseProductCode (const juce::String& text)
{
    const auto surface = parseSurfaceProduct (text);

    if (surface >= 0)
        return surface;

    // Text that names no surface must be a plain number: "12" gives 12, while "12a" and "-5" give
    // -1.
    const auto number = parseWholeNumber (text.trim());
    return number.has_value() ? *number : -1;
}

std::optional<int> parseWholeNumber (const juce::String& text)
{
    // Nine digits always fit an int, while ten could pass 2147483647. Empty text needs its own
    // test because containsOnly accepts it.
    if (text.isEmpty() || text.length() > 9 || ! text.containsOnly ("0123456789"))
        return std::nullopt;

    return text.getIntValue();
}

juce::File fileFromArgument (const juce::String& path)
{
    // getChildFile returns an absolute path unchanged, so both kinds of path work.
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

juce::String describeExistingPorts (bool outputs)
{
    auto& ports = MidiPorts::current();
    const auto names = outputs ? ports.getOutputNames() : ports.getInputNames();
    const juce::String kind (outputs ? "output" : "input");

    if (names.isEmpty())
        return "omro-cli: there is no MIDI " + kind + " port ('omro-cli ports' lists the ports)";

    juce::StringArray quoted;
    for (const auto& name : names)
        quoted.add (name.quoted());

    return "omro-cli: the MIDI " + kind + " ports are " + quoted.joinIntoString (", ") + " ('omro-cli ports' lists them)";
}

} // namespace omro::cli
