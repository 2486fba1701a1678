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
    const auto error = parseArguments (args, {}, {}, true, options);

    if (error.isNotEmpty())
        return usageError ("check: " + error);

    if (options.plain.size() != 1)
        return usageError ("check needs one mapping file");

    CliModel model;
    const auto loaded = model.loadFile (options.plain[0]);

    if (loaded.failed())
        return failWith (loaded);

    const auto groups = findSharedMessages (model->getMode(), model->getCurrentMap());

    if (groups.empty())
    {
        printLine ("No two controls send the same message.");
        return exitOk;
    }

    std::cout << sharedMessagesText (groups) << std::flush;
    return exitFailed;
}

} // namespace omro::cli
