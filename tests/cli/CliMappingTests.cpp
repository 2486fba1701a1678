/*
 * Runs omro-cli through runCli and checks its exit status, standard output and standard error for
 * dumping and sending maps, help, version, port listing and refusals. The expected bytes come from
 * written tables, from the in-process model sending to a surface on virtual ports, or from another
 * dump whose lines must match a send's log. The model is one shared instance, so the fixture
 * restores its defaults around each test. Tests that need a mapping file first set up the model,
 * save it to the scratch folder and pass the path to the tool.
 */
#include "device/MappingTransfer.h"
#include "device/MidiHex.h"
#include "support/CliRun.h"
#include "support/SurfaceTestSupport.h"

using namespace omro;
using omro::test::runCli;

namespace
{
    // Holds what the tests share: the model singleton, which outlives any one test, and a scratch
    // folder for the maps, logs and configuration files they write.
    struct Cli : public ::testing::Test
    {
        void SetUp() override
        {
            // Defaults are restored here as well as in TearDown, so a test starts from a known
            // model even if something outside this fixture changed it earlier in the same process.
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

    // The table's 1-based line becomes a 0-based index, and the failure text keeps the 1-based
    // number so it can be looked up in the table.
    for (const auto& c : cases)
        EXPECT_EQ (lines[c.line - 1], c.text) << "line " << c.line;
}

// Ties the dump to a real transfer: the model sends to a surface on virtual ports, and the
// messages that arrive, written as hex, must equal the dump's lines in content, number and order.
TEST_F (Cli, DumpIsWhatTheSurfaceReceives)
{
    test::SurfaceOnVirtualPorts port ("Zentrola Pro XS");
    // Mode and product are set on the model here and passed as options to the tool below. The two
    // pairs must stay the same, or the transfers differ for a reason unrelated to the dump.
    model->setMode (logicMode);
    model->setProductCode (130);
    // The model sends to the device it has by name, so the virtual port must already exist and its
    // name be set before sendMapping.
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
    // The edit goes into the mode's table and, below, into the current map's tree, with the same
    // three values, so that the two agree when the mapping is saved.
    setTableType (userDefinedMode, 10, MessageType::program);
    setTableChannel (userDefinedMode, 10, 5);
    setTableData (userDefinedMode, 10, 126);
    // The null passed to each setProperty is the undo manager, so these edits leave no undo step.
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
    // Neither --mode nor --product is given, so the mode byte 04 has to come from the file. 5E is
    // product code 94.
    EXPECT_EQ (lines[32], "F0 1D 03 00 5E 00 04 7F F7");
    EXPECT_EQ (lines[32 + 10], "9F 04 03") << "a Program type is saved and loads back as Program";
    EXPECT_EQ (lines[126 + 10], "9F 07 0E");

    const auto send = runCli ({ "send", "--virtual", file.getFullPathName() });
    ASSERT_EQ (send.exitCode, 0) << send.err << send.out;
    // Searching outLines needs a whole line to match, while searching out on the next line accepts
    // the text anywhere in the output.
    EXPECT_TRUE (send.outLines().contains ("mode: 4 (User Defined (MCP))"));
    EXPECT_TRUE (send.out.contains ("control  10 button       channel 5, type program, value 126"));
}

TEST_F (Cli, SendToTheSimulatedSurfacePrintsWhatItDecodedAndLogsWhatWasSent)
{
    struct Case { juce::StringArray args; juce::StringArray expectedLines; };
    // Each case lists lines that must appear whole in the output. Their order, and any further
    // lines, are not checked. The last two cases show that the simulated surface keeps the port's
    // name even where that name does not decide the product code.
    const Case cases[] {
        { { "send", "--virtual" },
          { "Done!", "Simulated surface \"Zentrola Pro X\" received 262 messages", "product code: 94", "mode: 1 (MCP)",
            "control   1 button       channel 1, type note, value 0", "control 103 jog-wheel    channel 1, type cc, value 60",
            "control 112 master-fader channel 9, type pitch, value 0", "control 113 button       channel 1, type note, value 102",
            "problems: none" } },
        { { "send", "--virtual", "--product", "130", "--mode", "pro-tools" },
          { "Simulated surface \"Zentrola Pro XS\" received 262 messages", "product code: 130", "mode: 3 (HUI)",
            "control   1 button       channel 1, type note, value 19", "problems: none" } },
        // A port that names no model stands for the product asked for.
        { { "send", "--virtual", "--port", "Vexlar MIDI 1", "--product", "XS" },
          { "Simulated surface \"Vexlar MIDI 1\" received 262 messages", "product code: 130", "problems: none" } },
        // Another product of the range is no surface model: the product asked for (X by default) goes.
        { { "send", "--virtual", "--port", "Zentrola Pro 2" },
          { "Simulated surface \"Zentrola Pro 2\" received 262 messages", "product code: 94", "problems: none" } },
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
    // The log must hold the same transfer as a dump in the same mode, one message a line with OUT
    // in front.
    const auto logged = runCli ({ "send", "--virtual", "--mode", "logic", "--log", log.getFullPathName() });
    ASSERT_EQ (logged.exitCode, 0) << logged.err;

    const auto dump = runCli ({ "dump", "--mode", "logic" });
    juce::StringArray expected;
    for (const auto& line : dump.outLines())
        expected.add ("OUT " + line);
    // trimEnd removes a final line break, which fromLines would turn into an extra empty entry and
    // so make the comparison fail.
    EXPECT_EQ (juce::StringArray::fromLines (log.loadFileAsString().trimEnd()), expected);
}

TEST_F (Cli, APortThatNamesItsModelDecidesTheProduct)
{
    model->setMode (userDefinedMode);
    const auto file = folder.getChildFile ("user.omro");
    ASSERT_TRUE (model->saveMapping (file).wasOk());
    const auto path = file.getFullPathName();

    // A file fixes the mode, yet --product may still go with it. This dump is the XS transfer that
    // both sends below must log.
    const auto dump = runCli ({ "dump", "--product", "XS", path });
    ASSERT_EQ (dump.exitCode, 0) << dump.err;

    // Without --product, and with one that agrees, the XS's port gets the XS's transfer.
    for (const auto& product : juce::StringArray { "", "130" })
    {
        SCOPED_TRACE (product);
        // The product is part of the name, giving midi.log and midi130.log, so neither run's log
        // can be mistaken for the other's.
        const auto log = folder.getChildFile ("midi" + product + ".log");
        juce::StringArray args { "send", "--virtual", "--port", "Zentrola Pro XS", "--log", log.getFullPathName(), path };
        // An empty product stands for leaving the option out. When present it is added after the
        // file path, so options have to be accepted there too.
        if (product.isNotEmpty())
            args.addArray ({ "--product", product });

        const auto sent = runCli (args);
        ASSERT_EQ (sent.exitCode, 0) << sent.err << sent.out;
        EXPECT_TRUE (sent.outLines().contains ("problems: none")) << sent.out;

        juce::StringArray expected;
        for (const auto& line : dump.outLines())
            expected.add ("OUT " + line);
        EXPECT_EQ (juce::StringArray::fromLines (log.loadFileAsString().trimEnd()), expected);
    }

    // A --product that contradicts the port is refused before anything is sent, naming both.
    struct Case { const char* port; const char* product; const char* error; };
    // The second port shows that a model is recognised in capitals and with a number after it. X
    // and 130 are two ways to give a product, and the message spells out the model either way.
    const Case refused[] {
        { "Zentrola Pro XS", "X", "\"Zentrola Pro XS\" is a ZentrolaPro XS, but the map is for the ZentrolaPro X" },
        { "ZENTROLA PRO X 2", "130", "\"ZENTROLA PRO X 2\" is a ZentrolaPro X, but the map is for the ZentrolaPro XS" },
    };

    for (const auto& c : refused)
    {
        SCOPED_TRACE (c.port);
        const auto log = folder.getChildFile ("refused.log");
        const auto run = runCli ({ "send", "--virtual", "--port", c.port, "--product", c.product, "--log", log.getFullPathName(), path });
        EXPECT_EQ (run.exitCode, 1);
        EXPECT_TRUE (run.err.contains (c.error)) << run.err;
        EXPECT_TRUE (run.out.isEmpty()) << run.out;
        // Both cases can share one log name because neither may create it: the refusal has to come
        // before the log is opened.
        EXPECT_FALSE (log.exists());
    }
}

// Exit status 1 means that a well-formed command failed, for instance on a missing port or an
// unreadable file. Status 2 means that the command line itself was wrong. In both cases standard
// output stays empty, so a caller never takes an error for a dump.
TEST_F (Cli, FailuresAndUsageErrorsGoToStandardErrorWithTheirExitStatus)
{
    const auto broken = folder.getChildFile ("broken.omro");
    ASSERT_TRUE (broken.replaceWithText ("this is not XML"));
    const auto notAMap = folder.getChildFile ("other.omro");
    ASSERT_TRUE (notAMap.replaceWithText ("<settings mode=\"mackie\"/>"));
    const auto otherMode = folder.getChildFile ("nuendo.omro");
    ASSERT_TRUE (otherMode.replaceWithText ("<map mode=\"nuendo\"><controls/></map>"));
    const auto missing = folder.getChildFile ("missing.omro").getFullPathName();
    const auto folderPath = folder.getFolder().getFullPathName();

    struct Case { juce::StringArray args; int exitCode; juce::String error; };
    // Some commands appear twice to check two parts of one message. The mode nuendo gives 1 inside
    // a file but 2 as an option. The missing file together with --mode gives 2, not 1, so the
    // conflict is reported ahead of the file's absence.
    const Case cases[] {
        { { "send", "--port", "no such port" },              1, "no such port: device does not exist" },
        { { "send", "--port", "no such port" },              1, "'omro-cli ports'" },
        { { "dump", broken.getFullPathName() },              1, broken.getFullPathName() + ": is not XML" },
        { { "dump", broken.getFullPathName() },              1, "(Could not load mapping data)" },
        { { "send", "--virtual", broken.getFullPathName() }, 1, "Could not load mapping data" },
        { { "dump", missing },                                1, "omro-cli: " + missing + ": no such file (Could not load mapping data)" },
        { { "dump", folderPath },                             1, folderPath + ": is a folder (Could not load mapping data)" },
        { { "dump", notAMap.getFullPathName() },              1, "its root element is <settings>" },
        { { "dump", otherMode.getFullPathName() },            1, "names the mode 'nuendo', which the editor has no map for" },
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

TEST_F (Cli, ModesAndProductsGoByEveryNameTheEditorAndItsKeysUse)
{
    struct Case { juce::StringArray spelled, canonical; };
    const Case cases[] {
        { { "--mode", "MCP" },                { "--mode", "mackie" } },
        { { "--mode", "mcp" },                { "--mode", "mackie" } },
        { { "--mode", "LOGIC" },              { "--mode", "logic" } },
        { { "--mode", "hui" },                { "--mode", "pro-tools" } },
        { { "--mode", "Pro-Tools" },          { "--mode", "pro-tools" } },
        { { "--mode", "user" },               { "--mode", "user-defined" } },
        { { "--mode", "User Defined (MCP)" }, { "--mode", "user-defined" } },
        { { "--product", "XS" },              { "--product", "130" } },
        { { "--product", "xs" },              { "--product", "130" } },
        { { "--product", "x" },               { "--product", "94" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.spelled.joinIntoString (" "));
        juce::StringArray spelled { "dump" }, canonical { "dump" };
        spelled.addArray (c.spelled);
        canonical.addArray (c.canonical);

        // Comparing the outputs would prove nothing if both runs failed and printed nothing, so
        // both exit statuses are checked as well.
        const auto a = runCli (spelled), b = runCli (canonical);
        EXPECT_EQ (a.exitCode, 0) << a.err;
        EXPECT_EQ (b.exitCode, 0) << b.err;
        EXPECT_EQ (a.out, b.out);
    }

    // The names of the modes without a map are still refused.
    EXPECT_EQ (runCli ({ "dump", "--mode", "Nuendo" }).exitCode, 2);
}

TEST_F (Cli, HelpVersionAndPortListing)
{
    const auto help = runCli ({ "--help" });
    EXPECT_EQ (help.exitCode, 0);

    for (auto command : { "new", "show", "set", "diff", "render", "dump", "send", "ports", "identify", "upgrade", "releases" })
    {
        SCOPED_TRACE (command);
        const auto run = runCli ({ command, "--help" });
        EXPECT_EQ (run.exitCode, 0);
        // The space after the command's name keeps a longer name that begins the same way from
        // matching.
        EXPECT_TRUE (run.out.startsWith ("Usage: omro-cli " + juce::String (command) + " ")) << run.out;

        // The whole help holds each command's own, indented.
        const auto usage = run.outLines()[0].fromFirstOccurrenceOf ("Usage: ", false, false);
        EXPECT_TRUE (help.out.contains ("  " + usage + "\n")) << usage;
        // The last line of a command's own help must stand in the whole help behind six spaces,
        // its usage line behind two.
        EXPECT_TRUE (help.out.contains ("      " + run.outLines()[run.outLines().size() - 1] + "\n"));
    }

    const auto version = runCli ({ "--version" });
    EXPECT_EQ (version.exitCode, 0);
    EXPECT_EQ (version.out, "omro-cli 2.31\n");

    // What stands beside them is not passed over.
    struct Refused { juce::StringArray args; const char* error; };
    // The word beside appears when --version, -V or --help comes first. With --bogus in front, the
    // plain unknown option message is expected.
    const Refused refused[] {
        { { "--version", "--bogus" }, "omro-cli: unknown option '--bogus' beside --version\n" },
        { { "-V", "extra" },          "omro-cli: unexpected argument 'extra' beside -V\n" },
        { { "--help", "--bogus" },    "omro-cli: unknown option '--bogus' beside --help\n" },
        { { "--bogus", "--version" }, "omro-cli: unknown option '--bogus'\n" },
    };

    for (const auto& r : refused)
    {
        const auto run = runCli (r.args);
        EXPECT_EQ (run.exitCode, 2) << r.args.joinIntoString (" ");
        EXPECT_EQ (run.out, "") << r.args.joinIntoString (" ");
        EXPECT_EQ (run.err, juce::String (r.error) + "Try 'omro-cli --help'.\n") << r.args.joinIntoString (" ");
    }

    // Naming a command after help still prints the whole help, unlike the command's own --help.
    EXPECT_EQ (runCli ({ "help", "upgrade" }).out, help.out);

    const auto ports = runCli ({ "ports" });
    EXPECT_EQ (ports.exitCode, 0);
    // The ports of the machine running the test are not known, so just the two headings are
    // checked, and for JSON just that both entries are arrays.
    EXPECT_TRUE (ports.outLines().contains ("MIDI outputs:"));
    EXPECT_TRUE (ports.outLines().contains ("MIDI inputs:"));

    const auto json = runCli ({ "ports", "--json" });
    EXPECT_EQ (json.exitCode, 0);
    const auto parsed = juce::JSON::parse (json.out);
    EXPECT_TRUE (parsed["outputs"].isArray()) << json.out;
    EXPECT_TRUE (parsed["inputs"].isArray()) << json.out;
}

TEST_F (Cli, WithoutASequencerOneLineSaysSoAndThereAreNoPorts)
{
    // A sound library configuration that defines no sequencer stands in for a system without one.
    const auto config = folder.getChildFile ("asound.conf");
    ASSERT_TRUE (config.replaceWithText ("\n"));

    for (auto args : { juce::StringArray { "ports" }, juce::StringArray { "send", "--port", "Zentrola Pro X" } })
    {
        SCOPED_TRACE (args.joinIntoString (" "));
        const auto run = runCli (args, { "ALSA_CONFIG_PATH=" + config.getFullPathName() });

        EXPECT_TRUE (run.errLines()[0].startsWith ("No MIDI system: ")) << run.err;
        EXPECT_FALSE (run.err.contains ("ALSA lib")) << run.err;
        // The first and last positions are equal when the text occurs once. They would also be
        // equal at -1 if it were absent, but the check of the first error line rules that out.
        EXPECT_EQ (run.err.indexOf ("No MIDI system"), run.err.lastIndexOf ("No MIDI system")) << "said once";
    }

    const auto ports = runCli ({ "ports" }, { "ALSA_CONFIG_PATH=" + config.getFullPathName() });
    // Having no MIDI system is not a failure for the listing: it still succeeds and prints both
    // headings, each with (none) below it.
    EXPECT_EQ (ports.exitCode, 0);
    EXPECT_EQ (ports.outLines(), juce::StringArray ({ "MIDI outputs:", "  (none)", "MIDI inputs:", "  (none)" }));
}
