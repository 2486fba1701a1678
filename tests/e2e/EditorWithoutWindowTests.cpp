/*
 * Runs the program named in OMRO_APP as a child process under a changed environment and compares
 * its exit code and one output stream with fixed text. The tests go through runEditor, which hands
 * back a Run. The last test takes the option names from the live help text and looks each one up
 * in the manual page's source, so an option added to the help has to be added to the page as well.
 */
#include "e2e/AppSession.h"

#include <gtest/gtest.h>

using omro::test::AppSession;

// What the editor answers from the command line alone: without a usable display it says so and ends,
// and its help and version need no display at all.
namespace
{
    struct Run
    {
        int exitCode = -1;
        juce::String output;
    };

    // The editor with an environment changed as given (env's own syntax), one of its output streams read.
    Run runEditor (const juce::StringArray& environment, const juce::StringArray& arguments, int stream)
    {
        // The command becomes, for example, env -u DISPLAY <program> --help. env replaces itself
        // with the program, so the output and exit code read here are the editor's own.
        juce::StringArray command { "env" };
        command.addArray (environment);
        command.add (juce::SystemStats::getEnvironmentVariable ("OMRO_APP", {}));
        command.addArray (arguments);

        juce::ChildProcess process;
        Run run;

        if (process.start (command, stream))
        {
            // Reading comes first because it drains the pipe until the stream ends; a child with
            // much output could otherwise block on a full pipe and not finish. An exit code of -1
            // stands for a failed start or a child still running after the wait, so it matches
            // neither expected code, 0 or 1.
            run.output = process.readAllProcessOutput();
            run.exitCode = process.waitForProcessToFinish (30000) ? (int) process.getExitCode() : -1;
        }

        return run;
    }

    const juce::StringArray noDisplay { "-u", "DISPLAY" };
    const juce::StringArray unreachableDisplay { "DISPLAY=:4095" };
}

TEST (EditorWithoutWindow, withoutAUsableDisplayItSaysSoInOneLineAndEndsWith1)
{
    ASSERT_TRUE (juce::SystemStats::getEnvironmentVariable ("OMRO_APP", {}).isNotEmpty());

    struct Case { juce::StringArray environment, arguments; };
    const Case cases[] {
        { noDisplay, {} },
        { noDisplay, { "--simulate", "--midi-log", "/nonexistent/midi.log", "map.omro" } },
        { noDisplay, { "--firmware-server" } },                     // a wrong line too: the display comes first
        { unreachableDisplay, { "--simulate" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((c.environment.joinIntoString (" ") + " omro " + c.arguments.joinIntoString (" ")).toStdString());
        const auto run = runEditor (c.environment, c.arguments, juce::ChildProcess::wantStdErr);
        EXPECT_EQ (run.exitCode, 1);
        // The whole stream is compared, line end included, so one extra warning on the error
        // output fails the case.
        EXPECT_EQ (run.output, "omro: cannot open the display; set DISPLAY or use omro-cli\n");
    }
}

TEST (EditorWithoutWindow, helpAndVersionAnswerWithOrWithoutADisplayAndOpenNoWindow)
{
    struct Case { juce::StringArray arguments; juce::String firstLine; };
    const Case cases[] {
        { { "--help" }, "Usage: omro [OPTIONS] [--] [FILE.omro]" },
        { { "-h" }, "Usage: omro [OPTIONS] [--] [FILE.omro]" },
        { { "--simulate", "--help" }, "Usage: omro [OPTIONS] [--] [FILE.omro]" },
        { { "--version" }, "omro 2.31" },
        { { "-V" }, "omro 2.31" },
    };

    // The empty list leaves the test's own environment as it is; the second pass takes DISPLAY
    // away.
    for (const auto& environment : { juce::StringArray(), noDisplay })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE ((environment.joinIntoString (" ") + " omro " + c.arguments.joinIntoString (" ")).toStdString());
            const auto run = runEditor (environment, c.arguments, juce::ChildProcess::wantStdOut);
            EXPECT_EQ (run.exitCode, 0);
            EXPECT_EQ (juce::StringArray::fromLines (run.output)[0], c.firstLine) << run.output;
        }
    }

    EXPECT_TRUE (AppSession::findWindows (AppSession::mainWindowTitle).isEmpty());
}

TEST (EditorWithoutWindow, theManualPageDescribesEveryOptionOfTheHelp)
{
    const auto help = runEditor ({}, { "--help" }, juce::ChildProcess::wantStdOut).output;
    // The page's source writes hyphens as \- in places, so these are turned into plain ones before
    // the search.
    const auto page = juce::File (OMRO_TEST_SOURCE_DIR).getSiblingFile ("packaging").getChildFile ("man/omro.1")
                          .loadFileAsString().replace ("\\-", "-");
    ASSERT_TRUE (page.isNotEmpty());

    juce::StringArray options;

    // Splitting at commas too makes "-h, --help" two options. The "[--]" of the usage line starts
    // with a bracket and is left out, and a lone "-" is too short.
    for (auto& token : juce::StringArray::fromTokens (help, " \n,", {}))
        if (token.startsWith ("-") && token.length() > 1)
            options.addIfNotAlreadyThere (token);

    // Without a lower bound, an empty help text would leave nothing to look up and the test would
    // pass.
    EXPECT_GE (options.size(), 8) << help;

    // The option as a word of its own, not as part of a longer one.
    auto describes = [&page] (const juce::String& option)
    {
        auto isOptionChar = [] (juce::juce_wchar c) { return c == '-' || juce::CharacterFunctions::isLetterOrDigit (c); };

        // Both neighbours of a match count: "-s" inside "--simulate" is refused for the hyphen
        // before it, "--midi" inside "--midi-log" for the one after it. A match at the very end of
        // the page reads the string's terminator, which is no option character.
        for (int at = page.indexOf (option); at >= 0; at = page.indexOf (at + 1, option))
            if ((at == 0 || ! isOptionChar (page[at - 1])) && ! isOptionChar (page[at + option.length()]))
                return true;

        return false;
    };

    for (auto& option : options)
        EXPECT_TRUE (describes (option)) << "omro(1) does not describe " << option;
}
