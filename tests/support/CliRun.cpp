/*
 * Runs the program named by OMRO_CLI through /bin/sh so that its two output streams land in
 * separate files of a scratch folder. Both files are read into the result before the folder
 * disappears at the end of the call.
 */
#include "support/CliRun.h"
#include "support/ScratchFolder.h"
#include <gtest/gtest.h>

namespace omro::test
{

CliRun runCli (const juce::StringArray& args, const juce::StringArray& environment)
{
    const auto cli = juce::SystemStats::getEnvironmentVariable ("OMRO_CLI", {});
    EXPECT_TRUE (cli.isNotEmpty()) << "OMRO_CLI is not set";

    ScratchFolder folder ("omro-cli-run");
    const auto out = folder.getChildFile ("stdout"), err = folder.getChildFile ("stderr");

    // The shell takes the two paths as $1 and $2, shifts them off and execs the rest, so the exit
    // code is the program's own and not a wrapper's.
    juce::StringArray command { "/bin/sh", "-c", "o=\"$1\"; e=\"$2\"; shift 2; exec \"$@\" >\"$o\" 2>\"$e\" </dev/null", "sh",
                                out.getFullPathName(), err.getFullPathName(), "env" };
    // env reads leading NAME=value words as variables, so these must come before the program's
    // path.
    command.addArray (environment);
    command.add (cli);
    command.addArray (args);

    CliRun run;
    juce::ChildProcess process;

    if (! process.start (command, 0))
    {
        ADD_FAILURE() << "could not start " << cli;
        return run;
    }

    EXPECT_TRUE (process.waitForProcessToFinish (120000));
    run.exitCode = (int) process.getExitCode();
    run.out = out.loadFileAsString();
    run.err = err.loadFileAsString();
    return run;
}

} // namespace omro::test
