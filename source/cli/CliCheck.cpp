/*
 * Checks one mapping file for controls that send the same message and answers through the exit
 * status: 0 when there are none, 1 when groups were printed or the file did not load, 2 when the
 * arguments were wrong.
 */
#include "cli/CliCommands.h"
#include "cli/CliModel.h"
#include "cli/CliOptions.h"
#include "cli/SharedMessageListing.h"
#include <iostream>

namespace omro::cli
{

int runCheck (const juce::StringArray& args)
{
    ParsedOptions options;
    const auto error = parseArguments (args, { "--product" }, {}, true, options);

    if (error.isNotEmpty())
        return usageError ("check: " + error);

    if (options.plain.size() != 1)
        return usageError ("check needs one mapping file");

    int product = 94;

    if (auto code = options.value ("--product"))
    {
        // A negative code marks text that names no surface; without the option the 94 set above
        // stands.
        product = parseSurfaceProduct (*code);

        if (product < 0)
            return usageError ("--product must be 94 or 130 (or X, XS), not '" + *code + "'");
    }

    CliModel model;
    const auto loaded = model.loadFile (options.plain[0]);

    if (loaded.failed())
        return failWith (loaded);

    // Only the controls the surface has: on the XS the jog wheel sends nothing a host could confuse.
    const auto groups = findSharedMessages (model->getMode(), model->getCurrentMap(), product);

    if (groups.empty())
    {
        printLine ("No two controls send the same message.");
        return exitOk;
    }

    std::cout << sharedMessagesText (groups) << std::flush;
    return exitFailed;
}

} // namespace omro::cli
