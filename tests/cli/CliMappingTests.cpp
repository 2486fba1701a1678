#include "device/MappingTransfer.h"
#include "device/MidiHex.h"
#include "support/SurfaceTestSupport.h"

using namespace omro;

namespace
{
    struct CliRun
    {
        int exitCode = -1;
        juce::String out, err;

        juce::StringArray outLines() const { return juce::StringArray::fromLines (out.trimEnd()); }
    };

    // Runs the real omro-cli with stdout and stderr caught apart.
    CliRun runCli (const juce::StringArray& args)
    {
        const auto cli = juce::SystemStats::getEnvironmentVariable ("OMRO_CLI", {});
        EXPECT_TRUE (cli.isNotEmpty()) << "OMRO_CLI is not set";

        test::ScratchFolder folder ("omro-cli-test");
        const auto out = folder.getChildFile ("stdout"), err = folder.getChildFile ("stderr");

        juce::StringArray command { "/bin/sh", "-c", "o=\"$1\"; e=\"$2\"; shift 2; exec \"$@\" >\"$o\" 2>\"$e\"", "sh",
                                    out.getFullPathName(), err.getFullPathName(), cli };
        command.addArray (args);

        CliRun run;
        juce::ChildProcess process;
        if (! process.start (command, 0))
        {
            ADD_FAILURE() << "could not start " << cli;
            return run;
        }

        EXPECT_TRUE (process.waitForProcessToFinish (60000));
        run.exitCode = (int) process.getExitCode();
        run.out = out.loadFileAsString();
        run.err = err.loadFileAsString();
        return run;
    }

    struct Cli : public ::testing::Test
    {
        void SetUp() override
        {
            model = ZentrolaProX::getInstance();
            test::restoreModelDefaults();
        }

        void TearDown() override { test::restoreModelDefaults(); }

        ZentrolaProX* model = nullptr;
        test::ScratchFolder folder { "omro-cli-test" };
    };
}

TEST_F (Cli, DumpOfTheXModelsMcpMapHoldsTheWorkedExampleAtItsPlaces)
{
    const auto run = runCli ({ "dump" });
    ASSERT_EQ (run.exitCode, 0) << run.err;
    const auto lines = run.outLines();
    ASSERT_EQ (lines.size(), 262);

    struct Case { int line; const char* text; };
    const Case cases[] {
        { 1, "9F 00 00" },  { 32, "9F 1F 00" },  { 33, "F0 1D 03 00 5E 00 01 7F F7" },
        { 34, "9F 00 00" },  { 128, "9F 08 00" },                     // button 1
        { 122, "9F 00 00" }, { 216, "9F 0E 05" },                     // button 89
        { 222, "9F 00 02" }, { 240, "9F 01 00" },                     // knob 95
        { 230, "9F 00 02" }, { 248, "9F 03 0C" },                     // jog wheel
        { 238, "9F 07 01" }, { 256, "9F 00 00" },                     // fader 111
        { 239, "9F 08 01" }, { 257, "9F 00 00" },                     // master fader
        { 258, "9F 00 00" }, { 260, "9F 0E 06" }, { 261, "9F 0E 07" }, // pedals
        { 262, "9E 7F 7F" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (lines[c.line - 1], c.text) << "line " << c.line;
}

TEST_F (Cli, DumpIsWhatTheSurfaceReceives)
{
    test::SurfaceOnVirtualPorts port ("Zentrola Pro XS");
    model->setMode (logicMode);
    model->setProductCode (130);
    model->setDeviceName (port.surface.getPortName());
    ASSERT_TRUE (model->sendMapping().wasOk());

    const auto received = port.surface.getLastTransfer();
    ASSERT_TRUE (received.isGood()) << received.problems.joinIntoString ("\n");

    juce::StringArray expected;
    for (const auto& m : received.messages)
        expected.add (toHexBytes (m));

    const auto run = runCli ({ "dump", "--mode", "logic", "--product", "130" });
    ASSERT_EQ (run.exitCode, 0) << run.err;
    EXPECT_EQ (run.outLines(), expected);
}

TEST_F (Cli, DumpAndSendOfAFileUseItsModeAndValues)
{
    // A User Defined mapping with button 10 edited to Program on channel 5 with value 126.
    model->setMode (userDefinedMode);
    setTableType (userDefinedMode, 10, MessageType::program);
    setTableChannel (userDefinedMode, 10, 5);
    setTableData (userDefinedMode, 10, 126);
    auto node = MappingTree (model->getCurrentMap()).findControl (10);
    node.setProperty (ids::type, typeText (MessageType::program), nullptr);
    node.setProperty (ids::chan, 5, nullptr);
    node.setProperty (ids::value, 126, nullptr);

    const auto file = folder.getChildFile ("edited.omro");
    ASSERT_TRUE (model->saveMapping (file).wasOk());

    const auto dump = runCli ({ "dump", file.getFullPathName() });
    ASSERT_EQ (dump.exitCode, 0) << dump.err;
    const auto lines = dump.outLines();
    ASSERT_EQ (lines.size(), 262);
    EXPECT_EQ (lines[32], "F0 1D 03 00 5E 00 04 7F F7");
    EXPECT_EQ (lines[32 + 10], "9F 04 00") << "a Program type is saved as empty text and loads as Note";
    EXPECT_EQ (lines[126 + 10], "9F 07 0E");

    const auto send = runCli ({ "send", "--virtual", file.getFullPathName() });
    ASSERT_EQ (send.exitCode, 0) << send.err << send.out;
    EXPECT_TRUE (send.outLines().contains ("mode: 4 (User Defined (MCP))"));
    EXPECT_TRUE (send.out.contains ("control  10 button       channel 5, type 0, value 126"));
}

TEST_F (Cli, SendToTheSimulatedSurfacePrintsWhatItDecodedAndLogsWhatWasSent)
{
    struct Case { juce::StringArray args; juce::StringArray expectedLines; };
    const Case cases[] {
        { { "send", "--virtual" },
          { "Done!", "Simulated surface \"Zentrola Pro X\" received 262 messages", "product code: 94", "mode: 1 (MCP)",
            "control   1 button       channel 1, type 0, value 0", "control 103 jog-wheel    channel 1, type 2, value 60",
            "control 112 master-fader channel 9, type 1, value 0", "control 113 button       channel 1, type 0, value 102",
            "problems: none" } },
        { { "send", "--virtual", "--product", "130", "--mode", "pro-tools" },
          { "Simulated surface \"Zentrola Pro XS\" received 262 messages", "product code: 130", "mode: 3 (HUI)",
            "control   1 button       channel 1, type 0, value 19", "problems: none" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        const auto run = runCli (c.args);
        EXPECT_EQ (run.exitCode, 0) << run.err;
        EXPECT_TRUE (run.err.isEmpty()) << run.err;

        const auto lines = run.outLines();
        for (const auto& expected : c.expectedLines)
            EXPECT_TRUE (lines.contains (expected)) << "missing: " << expected << "\n" << run.out;
    }

    const auto log = folder.getChildFile ("midi.log");
    const auto logged = runCli ({ "send", "--virtual", "--mode", "logic", "--log", log.getFullPathName() });
    ASSERT_EQ (logged.exitCode, 0) << logged.err;

    const auto dump = runCli ({ "dump", "--mode", "logic" });
    juce::StringArray expected;
    for (const auto& line : dump.outLines())
        expected.add ("OUT " + line);
    EXPECT_EQ (juce::StringArray::fromLines (log.loadFileAsString().trimEnd()), expected);
}

TEST_F (Cli, FailuresAndUsageErrorsGoToStandardErrorWithTheirExitStatus)
{
    const auto broken = folder.getChildFile ("broken.omro");
    ASSERT_TRUE (broken.replaceWithText ("this is not XML"));
    const auto missing = folder.getChildFile ("missing.omro").getFullPathName();

    struct Case { juce::StringArray args; int exitCode; const char* error; };
    const Case cases[] {
        { { "send", "--port", "no such port" },              1, "no such port: device does not exist" },
        { { "dump", broken.getFullPathName() },              1, "Could not load mapping data" },
        { { "send", "--virtual", broken.getFullPathName() }, 1, "Could not load mapping data" },
        { { "dump", missing },                                1, "Could not load mapping data" },
        { { "dump", "--product", "95" },                      2, "--product must be 94 or 130" },
        { { "dump", "--mode", "nuendo" },                     2, "--mode must be mackie, logic, pro-tools or user-defined" },
        { { "dump", "--mode" },                               2, "--mode needs a value" },
        { { "dump", missing, "--mode", "logic" },             2, "--mode cannot go with a mapping file" },
        { { "dump", "--bogus" },                              2, "unknown option '--bogus'" },
        { { "send" },                                         2, "send needs --port NAME or --virtual" },
        { { "ports", "extra" },                               2, "unexpected argument" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        const auto run = runCli (c.args);
        EXPECT_EQ (run.exitCode, c.exitCode);
        EXPECT_TRUE (run.err.contains (c.error)) << run.err;
        EXPECT_TRUE (run.out.isEmpty()) << run.out;
    }
}

TEST_F (Cli, HelpAndPortListing)
{
    for (auto command : { "dump", "send", "ports" })
    {
        const auto run = runCli ({ command, "--help" });
        EXPECT_EQ (run.exitCode, 0) << command;
        EXPECT_TRUE (run.out.startsWith ("Usage: omro-cli " + juce::String (command))) << run.out;
    }

    const auto ports = runCli ({ "ports" });
    EXPECT_EQ (ports.exitCode, 0);
    EXPECT_TRUE (ports.outLines().contains ("MIDI outputs:"));
    EXPECT_TRUE (ports.outLines().contains ("MIDI inputs:"));
}
