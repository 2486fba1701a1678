/*
 * Creates, lists, edits and compares mapping files, one function per command. Each first parses
 * its arguments and returns a usage error if they do not fit, then works through its own CliModel,
 * so no state passes from one command to another. Listing, editing and comparing all describe
 * controls with listControls, which keeps their output lines consistent. Writing is the last thing
 * that can fail in new and set: the checks come before saveMapping, so a refused request has
 * changed nothing on disk.
 */
#include "cli/CliCommands.h"
#include "cli/CliModel.h"
#include "cli/CliOptions.h"
#include "cli/ControlListing.h"
#include "cli/ReservedFileNames.h"
#include "model/MappingFileName.h"
#include "cli/SharedMessageListing.h"
#include "firmware/ProductCatalogue.h"
#include "model/SurfaceControls.h"
#include "model/ControlBinding.h"
#include <iostream>

namespace omro::cli
{

namespace
{
    // Names a control for error messages by its id, surface name and kind, so the user can see why
    // a given type or value does not suit it.
    juce::String describeControl (int id)
    {
        return "control " + juce::String (id) + " (" + surfaceName (id) + ", " + kindText (kindOfControl (id)) + ")";
    }

    // The change set asks for, checked against what the editor's boxes offer for the control.
    struct ControlChange
    {
        // An empty optional means that the option was not given and that this part of the message
        // stays as it is.
        std::optional<int> typeNibble, channel, value;
    };

    // Fills change from the options and returns a failure that explains the first refusal. The
    // caller must apply change only when the result is ok, since it is filled in before the check
    // and may then hold refused values.
    juce::Result checkChange (const ParsedOptions& options, int mode, int id, ControlChange& change)
    {
        const auto type = options.value ("--type");
        const auto chan = options.value ("--chan");
        const auto value = options.value ("--value");

        // A word or number that does not read as one counts as one the boxes never offer.
        if (type.has_value())   change.typeNibble = parseTypeWord (*type);
        if (chan.has_value())   change.channel = parseWholeNumber (*chan).value_or (0);
        if (value.has_value())  change.value = parseWholeNumber (*value).value_or (-1);

        const auto kind = kindOfControl (id);

        // The rules themselves belong to ControlBinding; this switch only words the answer. The
        // cases quote the user's original text and not the parsed number, so "--chan abc" is
        // reported as 'abc' and not as 0. Reading *type, *chan or *value requires that a refusal
        // about a part comes only when that part was given.
        switch (ControlBinding::checkChange (mode, id, change.typeNibble, change.channel, change.value))
        {
            case ControlBinding::Refusal::none:
                return juce::Result::ok();

            case ControlBinding::Refusal::locked:
                return juce::Result::fail ("omro-cli: " + describeControl (id) + " is locked: the editor never changes its message");

            case ControlBinding::Refusal::typeNotOffered:
            {
                juce::StringArray offered;

                for (int i = 0; i < messageTypeCount (kind); ++i)
                    offered.add (typeWord (messageTypeForIndex (kind, i)));

                return juce::Result::fail ("omro-cli: " + describeControl (id) + " can send " + offered.joinIntoString (", ")
                                           + ", not '" + *type + "'");
            }

            case ControlBinding::Refusal::channelOutOfRange:
                return juce::Result::fail ("omro-cli: --chan must be a channel 1 to 16, not '" + *chan + "'");

            case ControlBinding::Refusal::valueNotOffered:
                // The highest value is one less than the number of choices: 128 choices read as "0
                // to 127".
                return juce::Result::fail ("omro-cli: --value must be one of the editor's values for " + describeControl (id)
                                           + ", 0 to " + juce::String (messageChoiceCount (mode, kind) - 1)
                                           + ", not '" + *value + "'");
        }

        // Each case above returns, so this is reached only by a Refusal value that has no case of
        // its own.
        return juce::Result::ok();
    }

    // The editor's Load File offers only files ending in .omro, so a map written under another name
    // could never be opened there.
    juce::Result checkMappingFileName (const juce::String& path)
    {
        if (isMappingFileName (fileFromArgument (path)))
            return juce::Result::ok();

        return juce::Result::fail ("omro-cli: " + path + ": a mapping file's name must end in .omro");
    }

    // The file a rename must replace: a link is followed, so that it stays a link to the changed file.
    juce::File fileToReplace (const juce::File& file)
    {
        return file.isSymbolicLink() ? file.getLinkedTarget() : file;
    }
}

//==============================================================================
int runNew (const juce::StringArray& args)
{
    ParsedOptions options;
    const auto error = parseArguments (args, { "--mode" }, { "--force" }, true, options);

    if (error.isNotEmpty())
        return usageError ("new: " + error);

    if (options.plain.size() != 1)
        return usageError ("new needs one output file, OUT.omro");

    const auto modeName = options.value ("--mode");

    if (! modeName.has_value())
        return usageError ("new needs --mode KEY");

    const auto mode = parseModeName (*modeName);

    if (mode < 0)
        return usageError ("--mode must be " + juce::String (modeNamesHint) + ", not '" + *modeName + "'");

    const auto path = options.plain[0];
    const auto file = fileFromArgument (path);

    // Comes before the test for an existing file because a folder exists too, and the advice to
    // use --force would be wrong for it.
    if (file.isDirectory())
        return failWith (juce::Result::fail ("omro-cli: " + path + ": is a folder"));

    if (const auto named = checkMappingFileName (path); named.failed())
        return failWith (named);

    // Windows says such a name exists, and writing to it would reach the device.
    if (isReservedDeviceName (file))
        return failWith (juce::Result::fail ("omro-cli: " + path + ": " + reservedNameReason));

    // Without --force an existing file ends the command here, before a model is even created.
    if (file.exists() && ! options.has ("--force"))
        return failWith (juce::Result::fail ("omro-cli: " + path + ": already exists (--force replaces it)"));

    CliModel model;
    // No file is loaded into this model, so what gets saved is the built-in map of the chosen
    // mode.
    model->setMode ((ControlMode) mode);
    const auto saved = model->saveMapping (fileToReplace (file));

    if (saved.failed())
        return failWith (juce::Result::fail ("omro-cli: " + path + ": " + saved.getErrorMessage()));

    return exitOk;
}

int runShow (const juce::StringArray& args)
{
    ParsedOptions options;
    const auto error = parseArguments (args, { "--product" }, { "--json" }, true, options);

    if (error.isNotEmpty())
        return usageError ("show: " + error);

    if (options.plain.size() != 1)
        return usageError ("show needs one mapping file");

    // The ZentrolaPro X is assumed unless --product says otherwise; "XS" and "130" both select
    // 130. A negative answer from the parser marks a code that is not one of the two.
    int product = 94;

    if (auto code = options.value ("--product"))
    {
        product = parseSurfaceProduct (*code);

        if (product < 0)
            return usageError ("--product must be 94 or 130 (or X, XS), not '" + *code + "'");
    }

    CliModel model;
    const auto loaded = model.prepare (options.plain[0], mcpMode, product);

    if (loaded.failed())
        return failWith (loaded);

    // The second argument restricts the list to the controls the XS has. The set and diff commands
    // pass false and so work on the full list.
    const auto rows = listControls (*model, product == 130);

    if (! options.has ("--json"))
    {
        juce::String text;
        for (const auto& row : rows)
            text << rowLine (row) << "\n";

        std::cout << text << std::flush;
        return exitOk;
    }

    juce::Array<juce::var> controls;
    for (const auto& row : rows)
        controls.add (rowJson (row));

    // Read back from the model after loading, because the mcpMode handed to prepare is not
    // necessarily the mode of the file.
    const auto mode = (int) model->getMode();
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty ("mode", modeKey (mode));
    object->setProperty ("modeName", modeDisplayName (mode));
    object->setProperty ("product", product);
    object->setProperty ("productName", vexlar::productName (product));
    object->setProperty ("controls", controls);
    object->setProperty ("sharedMessages", sharedMessagesJson (findSharedMessages (mode, model->getCurrentMap(), product)));
    // A var keeps its own reference to the reference-counted DynamicObject, so the unique_ptr has
    // to give the object up; otherwise both would delete it. The properties appear in the JSON in
    // the order they were set.
    printJson (juce::var (object.release()));
    return exitOk;
}

int runSet (const juce::StringArray& args)
{
    ParsedOptions options;
    const auto error = parseArguments (args, { "--type", "--chan", "--value" }, {}, true, options);

    if (error.isNotEmpty())
        return usageError ("set: " + error);

    if (options.plain.size() != 2)
        return usageError ("set needs a mapping file and a control id");

    // Without any change to make, the command would rewrite the file for nothing, so this counts
    // as a usage error.
    if (options.values.empty())
        return usageError ("set needs --type, --chan or --value");

    const auto path = options.plain[0];

    if (const auto named = checkMappingFileName (path); named.failed())
        return failWith (named);

    CliModel model;
    const auto loaded = model.loadFile (path);

    if (loaded.failed())
        return failWith (loaded);

    // The mode is known only once the file is loaded, so this refusal cannot come earlier. The id
    // and the requested change are checked after it, against controls that can be edited.
    const auto mode = (int) model->getMode();

    if (mode != userDefinedMode)
        return failWith (juce::Result::fail ("omro-cli: " + path + ": is " + modeDisplayNameWithArticle (mode) + " map; the editor changes "
                                             "controls in " + modeDisplayNameWithArticle (userDefinedMode) + " map only"));

    const auto id = parseWholeNumber (options.plain[1]);

    // Covers both a word that is no number and a number without a record, such as 0 or 115. Either
    // is a refusal with exitFailed, not a usage error.
    if (! id.has_value() || recordIndex (*id) < 0)
        return failWith (juce::Result::fail ("omro-cli: no control '" + options.plain[1] + "': controls are numbered 1 to 114"));

    ControlChange change;
    const auto checked = checkChange (options, mode, *id, change);

    if (checked.failed())
        return failWith (checked);

    // The edit goes through the binding the editor's button edits through, as a change of its boxes does.
    ControlBinding binding;
    binding.setKind (kindOfControl (*id));
    // Attaches the binding to the control inside the model's current map, so the setters below
    // change the map that saveMapping writes, with no step to copy the result back.
    binding.attachToControl (MappingTree (model->getCurrentMap()).findControl (*id));

    // Only the parts that were given are set: "--chan 3" alone calls setChannel (3) and leaves
    // type and value to the file's own settings.
    if (change.typeNibble.has_value())  binding.setType (*change.typeNibble);
    if (change.channel.has_value())     binding.setChannel (*change.channel);
    if (change.value.has_value())       binding.setValue (*change.value);

    const auto saved = model->saveMapping (fileToReplace (fileFromArgument (path)));

    if (saved.failed())
        return failWith (juce::Result::fail ("omro-cli: " + path + ": " + saved.getErrorMessage()));

    // Runs after the save has succeeded, so a line on stdout also tells a script that the file was
    // written. The row is read afresh from the model and shows the control as it is now.
    for (const auto& row : listControls (*model, false))
        if (row.id == *id)
            printLine (rowLine (row));

    return exitOk;
}

int runDiff (const juce::StringArray& args)
{
    ParsedOptions options;
    const auto error = parseArguments (args, {}, {}, true, options);

    if (error.isNotEmpty())
        return usageError ("diff: " + error);

    if (options.plain.size() != 2)
        return usageError ("diff needs two mapping files");

    CliModel model;
    std::vector<ControlRow> rows[2];
    juce::String modes[2];

    // Each map is described as soon as it is loaded: loading a User Defined map rewrites its table.
    for (int i = 0; i < 2; ++i)
    {
        const auto loaded = model.loadFile (options.plain[i]);

        if (loaded.failed())
        {
            printError (loaded.getErrorMessage());
            // Not failWith, whose exitFailed would be taken for "the maps differ"; an unreadable
            // file must give the third status.
            return exitUsage;
        }

        modes[i] = modeKey (model->getMode());
        rows[i] = listControls (*model, false);
    }

    juce::String text;

    if (modes[0] != modes[1])
        text << "mode: " << modes[0] << " -> " << modes[1] << "\n";

    // Rows are paired by position, which requires listControls to return the same controls in the
    // same order for both maps, whatever their modes. Filtering the list by mode would break this
    // loop.
    for (size_t i = 0; i < rows[0].size(); ++i)
    {
        const auto& a = rows[0][i];
        const auto& b = rows[1][i];

        if (! a.showsTheSameAs (b))
            text << a.id << "\t" << kindText (a.kind) << "\t" << a.name << "\t" << describeDifferences (a, b) << "\n";
    }

    std::cout << text << std::flush;
    // The collected text doubles as the verdict: nothing written means equal. Anything added to
    // it, even a remark, would turn the exit status into "different".
    return text.isEmpty() ? exitOk : exitFailed;
}

} // namespace omro::cli
