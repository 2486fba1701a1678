/*
 * Checks the editor's command line in two stages: how EditorOptions::parse sorts or refuses the
 * arguments, and what an EditorEnvironment sets up when it applies the parsed options. The parsing
 * tests are tables of whole results. The environment tests use the model fixture, because one of
 * them sends the shared model's mapping, and they compare the current MIDI ports with those from
 * before.
 */
#include "ui/options/EditorEnvironment.h"
#include "ui/options/EditorOptions.h"
#include "simulation/SimulatedDevices.h"
#include "device/MappingTransfer.h"
#include "device/MidiHex.h"
#include "firmware/FirmwareCatalogue.h"
#include "support/ScratchFolder.h"
#include "ui/UiTestSupport.h"
#include <gtest/gtest.h>

using namespace omro;

TEST (EditorOptions, readsTheOptionsInAnyOrderAndLeavesOtherArgumentsInOrder)
{
    // A relative log path is resolved against the working directory, so "l.txt" is expected as
    // that folder's child.
    const auto cwd = juce::File::getCurrentWorkingDirectory();

    struct Case
    {
        juce::StringArray arguments;
        bool simulate;
        const char* server;
        juce::File log;
        // runOptions holds the recognised names without their values, in a fixed order:
        // "--midi-log l.txt a.omro --simulate" gives "--simulate", then "--midi-log".
        juce::StringArray others, unknown, runOptions;
    };

    // An unknown option such as "--verbose" is no error but is listed apart. After "--" everything
    // counts as another argument, even a second "--simulate" or "-x.omro", and the "--" itself is
    // dropped.
    const Case cases[] {
        { {}, false, "", {}, {}, {}, {} },
        { { "map.omro" }, false, "", {}, { "map.omro" }, {}, {} },
        { { "--simulate" }, true, "", {}, {}, {}, { "--simulate" } },
        { { "--midi-log", "l.txt", "a.omro", "--simulate", "b.omro" }, true, "", cwd.getChildFile ("l.txt"),
          { "a.omro", "b.omro" }, {}, { "--simulate", "--midi-log" } },
        { { "--firmware-server", "http://127.0.0.1:8000/fw", "--midi-log", "/tmp/omro-midi.log" }, false,
          "http://127.0.0.1:8000/fw", juce::File ("/tmp/omro-midi.log"), {}, {}, { "--firmware-server", "--midi-log" } },
        { { "--verbose", "x.omro", "--simulate" }, true, "", {}, { "x.omro" }, { "--verbose" }, { "--simulate" } },
        { { "--simulate", "--", "--simulate", "-x.omro" }, true, "", {}, { "--simulate", "-x.omro" }, {}, { "--simulate" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" ").toStdString());
        const auto options = EditorOptions::parse (c.arguments);

        EXPECT_EQ (options.error, "");
        EXPECT_EQ (options.simulate, c.simulate);
        EXPECT_EQ (options.firmwareServer, c.server);
        EXPECT_EQ (options.midiLog, c.log);
        EXPECT_EQ (options.otherArguments, c.others);
        EXPECT_EQ (options.unknownOptions, c.unknown);
        EXPECT_EQ (options.getRunOptionNames(), c.runOptions);
    }
}

TEST (EditorOptions, refusesALineItCannotCarryOut)
{
    // Has to exist while the table is parsed, since the last row passes a real folder as the log
    // file.
    const test::ScratchFolder folder;

    struct Case { juce::StringArray arguments; juce::String error; };
    // A missing value and an empty one give the same message. An address without a scheme is
    // refused just like one with ftp, and repeating an option is an error rather than the last one
    // winning.
    const Case cases[] {
        { { "--firmware-server" }, "--firmware-server needs a value" },
        { { "--midi-log", "" }, "--midi-log needs a value" },
        { { "--firmware-server", "ftp://mirror/" }, "--firmware-server must be an http:// or https:// address, not 'ftp://mirror/'" },
        { { "--firmware-server", "mirror.example.org" }, "--firmware-server must be an http:// or https:// address, not 'mirror.example.org'" },
        { { "--midi-log", "a.log", "--midi-log", "b.log" }, "--midi-log given twice" },
        { { "--midi-log", folder.getFolder().getFullPathName() }, "--midi-log: " + folder.getFolder().getFullPathName() + " is a folder" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (EditorOptions::parse (c.arguments).error, c.error) << c.arguments.joinIntoString (" ");
}

//==============================================================================
class EditorEnvironmentTest : public test::ModelTest {};

TEST_F (EditorEnvironmentTest, simulatedDevicesAndTheLogTakeTheRunsTrafficAndGoWithIt)
{
    const test::ScratchFolder folder;
    const auto logFile = folder.getChildFile ("midi.log");
    // Written before the environment opens the log, so the comparison at the end would fail if
    // opening emptied the file.
    logFile.replaceWithText ("earlier run\n");

    // Kept as a reference and later compared by address: the very same ports object must be
    // current again, not merely one with equal names.
    auto& systemPorts = MidiPorts::current();
    const auto built = vexlar::firmwareServerBaseUrl();

    {
        // The inner block limits the environment's life; its end must bring back the ports and the
        // server address that are checked below.
        EditorEnvironment environment;
        const auto applied = environment.apply (EditorOptions::parse ({ "--simulate", "--midi-log", logFile.getFullPathName(),
                                                                       "--firmware-server", "http://127.0.0.1:9/mirror" }));
        ASSERT_TRUE (applied.wasOk()) << applied.getErrorMessage();
        ASSERT_NE (environment.getSimulatedDevices(), nullptr);

        EXPECT_EQ (MidiPorts::current().getOutputNames(), juce::StringArray ({ "Zentrola Pro X", "Zentrola Pro XS" }));
        // The address was given without a final slash and is held with one, so that a release's
        // relative path can be appended.
        EXPECT_EQ (vexlar::firmwareServerBaseUrl(), "http://127.0.0.1:9/mirror/");

        // Names a port that only the simulated set is known to offer here, so the mapping goes to
        // the simulated X, whose surface then reports a good transfer.
        model().setDeviceName ("Zentrola Pro X");
        const auto sent = model().sendMapping();
        ASSERT_TRUE (sent.wasOk()) << sent.getErrorMessage();
        EXPECT_TRUE (environment.getSimulatedDevices()->getX().getSurface().getLastTransfer().isGood());

        // Readable while the run goes on, after what the file held.
        std::vector<TransferMessage> transfer;
        // Built again from the unchanged model, so it yields the messages just sent, in the same
        // order. Each is expected as one line, "OUT " and its bytes in hex, with nothing else in
        // between.
        ASSERT_TRUE (buildCurrentTransfer (model(), transfer).wasOk());
        juce::StringArray expected ("earlier run");
        for (const auto& item : transfer)
            expected.add ("OUT " + toHexBytes (item.message));

        // trimEnd drops the final line break, which would otherwise count as an extra empty line.
        EXPECT_EQ (juce::StringArray::fromLines (logFile.loadFileAsString().trimEnd()), expected);
    }

    EXPECT_EQ (&MidiPorts::current(), &systemPorts);
    EXPECT_EQ (vexlar::firmwareServerBaseUrl(), built);
}

TEST_F (EditorEnvironmentTest, aLogThatCannotBeOpenedSetsUpNothing)
{
    auto& systemPorts = MidiPorts::current();
    // The parent folder does not exist, so opening the log fails.
    const auto missing = juce::File ("/nonexistent-omro-folder/midi.log");

    EditorEnvironment environment;
    const auto applied = environment.apply (EditorOptions::parse ({ "--simulate", "--midi-log", missing.getFullPathName() }));

    EXPECT_EQ (applied.getErrorMessage(), missing.getFullPathName() + ": could not open log file");
    // Checked while the environment is still alive: a failed log also holds back the simulation
    // asked for in the same line, so there is nothing to undo.
    EXPECT_EQ (environment.getSimulatedDevices(), nullptr);
    EXPECT_EQ (&MidiPorts::current(), &systemPorts);
}
