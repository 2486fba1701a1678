#pragma once

#include <juce_core/juce_core.h>
#include <map>
#include <optional>

namespace omro::cli
{

// A command line taken apart: options with a value ("--port NAME"), plain flags ("--yes") and the
// other arguments in order.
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

// Fills out from args; an error text when the line is wrong. An argument that starts with "-" and is
// not a negative number must be one of the options. Plain arguments are refused unless allowPlain.
juce::String parseArguments (const juce::StringArray& args, const juce::StringArray& valueOptions,
                             const juce::StringArray& flagOptions, bool allowPlain, ParsedOptions& out);

// The mode a command line names: the keys (mackie, logic, pro-tools, user-defined), the display names
// (MCP, Logic, HUI, User Defined (MCP)) and the short names mcp, logic, hui and user, case ignored.
// -1 when the text names none of the four modes.
int parseModeName (const juce::String& text);
extern const char* const modeNamesHint;

// The surface a command line names: 94 or 130, X or XS, ZentrolaPro X or ZentrolaPro XS, case ignored.
// -1 for anything else.
int parseSurfaceProduct (const juce::String& text);

// Any product code of the range: a decimal number, or a surface's name as above; -1 for anything else.
int parseProductCode (const juce::String& text);

// A whole decimal number without sign or blanks, as a control id, channel or value is written.
std::optional<int> parseWholeNumber (const juce::String& text);

// A path as given on the command line, relative to the working folder.
juce::File fileFromArgument (const juce::String& path);

// One line for an error about a port that is not there: the ports that are, and where to look.
juce::String describeExistingPorts (bool outputs);

} // namespace omro::cli
