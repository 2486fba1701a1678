/*
 * Runs the omro-cli program named by the OMRO_CLI environment variable as a separate process and
 * checks what its user or a script gets: the exit code, the printed text, the log of MIDI messages
 * and the requests that reach a loopback web server. Most tests go through runCli, which blocks
 * until the program has ended and hands back one CliRun. The test that must act in the middle of
 * an upgrade uses CliProcess, which starts the program and lets the test wait for a piece of
 * output before it sends a signal. Images of repeatable content come from writeImage and live in
 * the test's own ScratchFolder. Every upgrade that is expected to succeed runs with --virtual, so
 * no real device takes part.
 */
#include "firmware/FirmwareFrames.h"
#include "firmware/WizardTexts.h"
#include "device/MidiHex.h"
#include "support/LoopbackHttpServer.h"
#include <gtest/gtest.h>
#include <csignal>
#include <optional>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using omro::test::ScratchFolder;

namespace
{
// The exit code stays -1 when the program could not be started, so a test that expects 0, 1 or 2
// fails instead of passing by chance.
struct CliRun
{
    int exitCode = -1;
    juce::String output;    // stdout and stderr together
};

// Builds the command line from OMRO_CLI and the arguments, collects the output until the program
// closes it, then fetches the exit code. A missing OMRO_CLI comes back as an output text, which
// the tests that print run.output on failure then show.
CliRun runCli (const juce::StringArray& args)
{
    const auto cli = juce::SystemStats::getEnvironmentVariable ("OMRO_CLI", {});
    CliRun run;

    if (cli.isEmpty())
    {
        run.output = "OMRO_CLI is not set";
        return run;
    }

    juce::StringArray command { cli };
    command.addArray (args);

    juce::ChildProcess process;
    // Both streams are asked for because the tests look for normal output and for refusals in the
    // same string.
    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return run;

    // Reading comes before waiting: a program that fills the pipe while nobody reads would block
    // and never end. This call has no time limit of its own; the 60 seconds below count only from
    // the moment the output has closed.
    run.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    run.exitCode = (int) process.getExitCode();
    return run;
}

// omro-cli running in the background, its stdout and stderr read together as they come.
class CliProcess
{
public:
    // Starts the program with stdin, stdout and stderr redirected. Nothing is thrown on failure:
    // pid then stays or becomes -1, and the test has to ask isRunning before it goes on.
    explicit CliProcess (const juce::StringArray& args)
    {
        const auto cli = juce::SystemStats::getEnvironmentVariable ("OMRO_CLI", {});
        int pipeFds[2];

        if (cli.isEmpty() || pipe (pipeFds) != 0)
            return;

        // Owns the characters that argv points to. It must be complete before the first pointer is
        // taken, because a later push_back may move the strings, and it must live until
        // posix_spawn has returned.
        std::vector<std::string> storage { cli.toStdString() };
        for (auto& a : args)
            storage.push_back (a.toStdString());

        std::vector<char*> argv;
        for (auto& a : storage)
            argv.push_back (a.data());
        // posix_spawn finds the end of the argument list by this null pointer.
        argv.push_back (nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        // With stdin at /dev/null the program reads end of file at once instead of waiting on the
        // terminal of the test run.
        posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
        // Descriptors 1 and 2 both become the write end of the one pipe, so the two streams arrive
        // in the order in which they were written.
        posix_spawn_file_actions_adddup2 (&actions, pipeFds[1], 1);
        posix_spawn_file_actions_adddup2 (&actions, pipeFds[1], 2);
        posix_spawn_file_actions_addclose (&actions, pipeFds[0]);

        // posix_spawn reports failure by its return value and may leave pid unspecified, so pid is
        // set back to -1 for the checks elsewhere. It takes argv[0] as a path and does not search
        // PATH.
        if (posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid = -1;

        posix_spawn_file_actions_destroy (&actions);
        // The parent must give up its copy of the write end. While any copy is open, read never
        // reports the end of the output, and waitForExit would sit out its whole timeout.
        close (pipeFds[1]);
        fd = pipeFds[0];
    }

    // A failed ASSERT leaves the test early with the program still running. Killing it here keeps
    // it from outliving the test, and waitpid collects it so that no zombie remains. Once
    // waitForExit has stored a status the process is already collected, and its pid must not be
    // used again.
    ~CliProcess()
    {
        if (pid > 0 && ! status.has_value())
        {
            ::kill (pid, SIGKILL);
            waitpid (pid, nullptr, 0);
        }

        if (fd >= 0)
            close (fd);
    }

    // Tells whether the program was started. pid is not cleared when it ends, so this stays true
    // afterwards.
    bool isRunning() const      { return pid > 0; }
    // The status check matters because the system may give the pid to another process once
    // waitForExit has collected this one.
    void signal (int number)    { if (pid > 0 && ! status.has_value()) ::kill (pid, number); }

    // Reads until the output holds the text (true) or the output ends or the time is up (false).
    bool waitForOutput (const juce::String& text, int timeoutMs)
    {
        // The time left is handed on as a signed number: with the deadline at 5000 and the clock
        // at 5010 it is -10, which readSome turns into a wait of 0.
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        // Searches all output gathered so far, so text that came in an earlier read counts at once
        // and text split over two reads is still found. The second search on the way out covers a
        // last read that brought the text just as the time ran out.
        while (! output.contains (text))
            if (! readSome ((int) (end - juce::Time::getMillisecondCounter())) || juce::Time::getMillisecondCounter() >= end)
                return output.contains (text);

        return true;
    }

    // The exit status, after reading the rest of the output; nothing when it still runs after the timeout.
    std::optional<int> waitForExit (int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        // The output is drained before the exit is looked for, since a program blocked on a full
        // pipe cannot end. The loop stops at the end of the output or at the deadline.
        while (readSome ((int) (end - juce::Time::getMillisecondCounter())) && juce::Time::getMillisecondCounter() < end)
        {
        }

        for (;;)
        {
            int raw = 0;

            // With WNOHANG the call returns 0 while the program still runs. A death by signal is
            // given as 128 plus its number, as shells do: SIGINT, 2, becomes 130 and so cannot be
            // taken for the program's own exit code 1. Storing the status also tells the
            // destructor and signal that the process has been collected.
            if (waitpid (pid, &raw, WNOHANG) == pid)
                return status = WIFEXITED (raw) ? WEXITSTATUS (raw) : 128 + WTERMSIG (raw);

            // Tested after waitpid, so the exit is looked for at least once even when the reading
            // above used up all the time.
            if (juce::Time::getMillisecondCounter() >= end)
                return std::nullopt;

            juce::Thread::sleep (20);
        }
    }

    // Grows with each read by waitForOutput and waitForExit. It holds the whole output only after
    // waitForExit has read to the end.
    juce::String output;

private:
    // False once the output has ended (or on timeout).
    bool readSome (int timeoutMs)
    {
        if (fd < 0)
            return false;

        pollfd p { fd, POLLIN, 0 };

        // poll returns 0 when the time is up and -1 on an error. Both end the caller's loop, so
        // the read below is reached only when it will not block.
        if (poll (&p, 1, juce::jmax (0, timeoutMs)) <= 0)
            return false;

        char buffer[4096];
        const auto n = read (fd, buffer, sizeof (buffer));

        // A read of 0 bytes means that every write end of the pipe is closed, normally because the
        // program has ended.
        if (n <= 0)
            return false;

        output += juce::String::fromUTF8 (buffer, (int) n);
        return true;
    }

    pid_t pid = -1;
    int fd = -1;
    // Empty until waitForExit has collected the process; from then on no call may use pid.
    std::optional<int> status;
};

// Writes an image of the given size. The size is also the random seed, so the content is the same
// in every run, and two images of equal size hold equal bytes whatever their names.
juce::File writeImage (const ScratchFolder& folder, const juce::String& name, int size)
{
    juce::MemoryBlock data ((size_t) size);
    juce::Random random (size);
    random.fillBitsRandomly (data.getData(), data.getSize());
    const auto file = folder.getChildFile (name);
    file.replaceWithData (data.getData(), data.getSize());
    return file;
}
}

// Letter case and spacing do not matter for a match: "ZENTROLA PRO XS" is found as ZentrolaPro XS.
// A name that matches no product is still an answer, code 2000 with exit code 0, while giving no
// name at all is a usage error with exit code 2.
TEST (CliFirmware, identifiesPortNames)
{
    const auto run = runCli ({ "identify", "ZENTROLA PRO XS", "Tastrel 3S VST", "Tastrel 3" });

    EXPECT_EQ (run.exitCode, 0);
    EXPECT_EQ (run.output, "130\tZentrolaPro XS\n133\tTastrel 3S (Drivecore III)\n2000\tUnknown\n");
    EXPECT_EQ (runCli ({ "identify" }).exitCode, 2);
}

TEST (CliFirmware, upgradesASimulatedDeviceAndLogsEveryMessage)
{
    ScratchFolder folder;
    // 1024 bytes make two full blocks of 512, which is where the two block frames in the count
    // below come from.
    const auto image = writeImage (folder, "zentrola_pro_x_test.bin", 1024);
    const auto log = folder.getChildFile ("midi.log");

    const auto run = runCli ({ "upgrade", "--virtual", "--port", "Zentrola Pro X", "--file", image.getFullPathName(),
                               "--yes", "--log", log.getFullPathName() });

    EXPECT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("Connecting...\nErasing...\nInstalling...\nResetting...\n")) << run.output;
    EXPECT_TRUE (run.output.contains ("Your firmware has been upgraded!\n"));
    EXPECT_TRUE (run.output.contains ("rebuilt image equals the file")) << run.output;

    juce::StringArray lines;
    lines.addLines (log.loadFileAsString());
    lines.removeEmptyStrings();

    ASSERT_GE (lines.size(), 3);
    // The enter-upgrade request is sent twice. The third message already belongs to the connect
    // frame, whose bytes each travel as a MIDI message of their own.
    EXPECT_EQ (lines[0], "OUT F0 1D 03 00 5E 00 7F 7F F7");
    EXPECT_EQ (lines[1], "OUT F0 1D 03 00 5E 00 7F 7F F7");
    EXPECT_EQ (lines[2], "OUT 9F 05 05");

    int out = 0, in = 0;
    // Any line that does not start with "OUT " is counted as incoming, so a stray line of another
    // kind would upset the count of 5 as well.
    for (auto& line : lines)
        (line.startsWith ("OUT ") ? out : in) += 1;

    // Two requests, three short frames (connect, erase and reset) and two block frames, with one
    // logged line for each frame byte. The five incoming messages equal the number of frames:
    // three short ones and two blocks.
    EXPECT_EQ (out, 2 + 3 * vexlar::shortFrameSize + 2 * vexlar::blockFrameSize);
    EXPECT_EQ (in, 5);
    EXPECT_TRUE (lines.contains ("IN 9F 02 01"));
}

// A file whose size the system does not know beforehand (in /proc) is uploaded and checked against the
// simulated device as it was read, not as an empty file.
TEST (CliFirmware, anImageOfUnknownSizeIsCheckedAsItWasRead)
{
    ScratchFolder folder;
    const auto image = folder.getChildFile ("zentrola_pro_x_environment.bin");
    // The link gives the /proc file a name that passes the product check. "self" is whichever
    // process opens it, so the image is omro-cli's own environment, and the test needs that to lie
    // within the accepted 512 to 63487 bytes.
    ASSERT_TRUE (juce::File ("/proc/self/environ").createSymbolicLink (image, true));

    const auto run = runCli ({ "upgrade", "--virtual", "--port", "Zentrola Pro X", "--file", image.getFullPathName(), "--yes" });

    EXPECT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("rebuilt image equals the file")) << run.output;
}

// Each case breaks one rule and must be turned down before anything is sent. Exit code 1 stands
// for a file or device that is refused, 2 for a command line that is incomplete or wrong.
TEST (CliFirmware, upgradeRefusals)
{
    ScratchFolder folder;
    // One byte below the smallest accepted image.
    const auto small = writeImage (folder, "zentrola_pro_x_small.bin", 511);
    // The size is acceptable, so only the name can be the reason for a refusal: in
    // "zentrola_pro_xs_" an s stands where *zentrola_pro_x_* wants the underscore.
    const auto otherModel = writeImage (folder, "zentrola_pro_xs_test.bin", 1024);
    const auto good = writeImage (folder, "zentrola_pro_x_test.bin", 1024);

    struct Case { juce::StringArray args; int exitCode; const char* text; };
    const Case cases[] =
    {
        // With the reasons the wizard gives.
        { { "--virtual", "--port", "Zentrola Pro X", "--file", small.getFullPathName(), "--yes" }, 1,
          "Wrong file or cannot find this file!\nzentrola_pro_x_small.bin has 511 bytes; a firmware image has 512 to 63487 bytes." },
        { { "--virtual", "--port", "Zentrola Pro X", "--file", otherModel.getFullPathName(), "--yes" }, 1,
          "Not the matching firmware!\nzentrola_pro_xs_test.bin is not a firmware file for ZentrolaPro X: its name must match *zentrola_pro_x_*." },
        { { "--virtual", "--port", "Zentrola Pro X", "--file", folder.getChildFile ("zentrola_pro_x_none.bin").getFullPathName(), "--yes" },
          1, "Wrong file or cannot find this file!" },
        { { "--virtual", "--port", "USB Audio Device", "--file", good.getFullPathName(), "--yes" }, 1,
          "This device is not able to be upgraded by this software." },
        { { "--virtual", "--port", "Vexlar firmware upgrade", "--file", good.getFullPathName(), "--yes" }, 1,
          "It looks like your device is already in firmware upgrade mode." },
        { { "--virtual", "--port", "Zentrola Pro X", "--yes" }, 2, "needs --file" },
        { { "--virtual", "--file", good.getFullPathName() }, 2, "needs --port" },
        { { "--port", "Zentrola Pro X", "--file", good.getFullPathName(), "--bogus" }, 2, "unknown option" },
    };

    for (auto& c : cases)
    {
        juce::StringArray args { "upgrade" };
        args.addArray (c.args);
        const auto run = runCli (args);

        EXPECT_EQ (run.exitCode, c.exitCode) << c.args.joinIntoString (" ") << "\n" << run.output;
        EXPECT_TRUE (run.output.contains (c.text)) << c.args.joinIntoString (" ") << "\n" << run.output;
        // "Connecting..." is the first progress line of an upgrade, so its absence shows that the
        // refusal came before the device was addressed.
        EXPECT_FALSE (run.output.contains ("Connecting...")) << c.args.joinIntoString (" ");
    }
}

// A device left in upgrade mode (its upload cut short) shows only the upgrade port, which says nothing of
// its product: the user names it, and the image goes there with no enter-upgrade request before it.
TEST (CliFirmware, upgradesADeviceLeftInUpgradeModeAsTheProductNamed)
{
    ScratchFolder folder;
    // 1500 bytes are two blocks of 512 and a rest of 476, so the rebuilt image must also be right
    // when the last block is only partly filled.
    const auto xImage = writeImage (folder, "zentrola_pro_x_test.bin", 1500);
    const auto xsImage = writeImage (folder, "zentrola_pro_xs_test.bin", 1024);
    const juce::String upgradePort = "Vexlar firmware upgrade";

    struct Case { juce::StringArray args; int exitCode; juce::String text; };
    // The product may be given by letters or by its code, hence "X" in one case and "130" in
    // another. Every case must begin with --port and its value, because the last check of the loop
    // takes the port from c.args[1].
    const Case cases[] =
    {
        { { "--port", upgradePort, "--product", "X", "--file", xImage.getFullPathName() }, 0, "Product: ZentrolaPro X\n" },
        { { "--port", upgradePort, "--product", "130", "--file", xsImage.getFullPathName() }, 0, "Product: ZentrolaPro XS\n" },
        // A port that names its product may be given the same one.
        { { "--port", "Zentrola Pro XS", "--product", "XS", "--file", xsImage.getFullPathName() }, 0, "Product: ZentrolaPro XS\n" },

        // The wizard's words, then the way on.
        { { "--port", upgradePort, "--file", xImage.getFullPathName() }, 1,
          juce::String (vexlar::alreadyInUpgradeModeText) + "\nIf it comes back in upgrade mode (an upload that was cut short "
          "leaves it without firmware), name its product to upgrade it there: omro-cli upgrade --port \"Vexlar firmware upgrade\" "
          "--product X|XS|CODE --file IMAGE.bin\n" },
        // The image's name is checked against the product named.
        { { "--port", upgradePort, "--product", "X", "--file", xsImage.getFullPathName() }, 1,
          "Not the matching firmware!\nzentrola_pro_xs_test.bin is not a firmware file for ZentrolaPro X: its name must match *zentrola_pro_x_*." },
        { { "--port", upgradePort, "--product", "XS", "--file", xImage.getFullPathName() }, 1, "Not the matching firmware!" },
        { { "--port", "Zentrola Pro X", "--product", "XS", "--file", xsImage.getFullPathName() }, 1,
          "\"Zentrola Pro X\" is a ZentrolaPro X, but --product names the ZentrolaPro XS: nothing was sent" },
        { { "--port", upgradePort, "--product", "1234", "--file", xImage.getFullPathName() }, 2,
          "--product must be the code of a product of the range (a number, or X or XS), not '1234'" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" ").toStdString());
        const auto log = folder.getChildFile ("midi.log");
        // The checks below read this log, so messages of the case before must not be left in it.
        log.deleteFile();

        juce::StringArray args { "upgrade", "--virtual", "--yes", "--log", log.getFullPathName() };
        args.addArray (c.args);
        const auto run = runCli (args);

        EXPECT_EQ (run.exitCode, c.exitCode) << run.output;
        EXPECT_TRUE (run.output.contains (c.text)) << run.output;

        if (c.exitCode != 0)
        {
            // A refused run may leave no log at all; loadFileAsString then gives an empty string,
            // which passes as "nothing sent".
            EXPECT_FALSE (run.output.contains ("Connecting...")) << run.output;
            EXPECT_FALSE (log.loadFileAsString().contains ("OUT ")) << log.loadFileAsString();
            continue;
        }

        EXPECT_TRUE (run.output.contains ("Connecting...\nErasing...\nInstalling...\nResetting...\n")) << run.output;
        EXPECT_TRUE (run.output.contains ("Your firmware has been upgraded!\n")) << run.output;
        EXPECT_TRUE (run.output.contains ("rebuilt image equals the file")) << run.output;

        // A device in upgrade mode gets no enter-upgrade request: its first message is the connect frame's.
        const auto sent = log.loadFileAsString();
        // Messages starting with F0 are the enter-upgrade requests. They must be there for the
        // port "Zentrola Pro XS" and must be missing for the upgrade port.
        EXPECT_EQ (sent.contains ("OUT F0"), ! c.args[1].startsWith (upgradePort)) << sent;
    }
}

TEST (CliFirmware, listsReleasesFromTheServer)
{
    ScratchFolder folder;
    // Product 111 has three releases and 112 is there to be filtered out. Version 2.10 is the
    // newest because its parts compare as numbers, 10 above 9; compared as text, 2.9 would win. It
    // stands in the middle, so neither the first nor the last place gives the right answer.
    folder.getChildFile ("firmware.xml").replaceWithText (
        "<firmwares><fw pid=\"111\" name=\"Tastrel 3S\" version=\"2.0\" fw=\"t/a.bin\"/>"
        "<fw pid=\"112\" name=\"Tastrel 4S\" version=\"2.0\" fw=\"t/b.bin\"/>"
        "<fw pid=\"111\" name=\"Tastrel 3S\" version=\"2.10\" fw=\"t/c.bin\"/>"
        "<fw pid=\"111\" name=\"Tastrel 3S\" version=\"2.9\" fw=\"t/d.bin\"/></firmwares>");
    omro::test::LoopbackHttpServer server (folder.getFolder());
    ASSERT_TRUE (server.isRunning());

    // The newest is marked where the server lists it, not by its place in the list.
    const auto run = runCli ({ "releases", "--product", "111", "--server", server.getBaseUrl() });
    EXPECT_EQ (run.exitCode, 0) << run.output;
    // The lines keep the server's order, and the address is the base address, which ends in a
    // slash, followed by the path from the list.
    EXPECT_EQ (run.output, "Tastrel 3S\t2.0\t" + server.getBaseUrl() + "t/a.bin\n"
                           "Tastrel 3S\t2.10\t" + server.getBaseUrl() + "t/c.bin\tnewest\n"
                           "Tastrel 3S\t2.9\t" + server.getBaseUrl() + "t/d.bin\n");

    const auto json = juce::JSON::parse (runCli ({ "releases", "--product", "111", "--server", server.getBaseUrl(), "--json" }).output);
    ASSERT_EQ (json.size(), 3);
    EXPECT_EQ ((std::vector<bool> { (bool) json[0]["newest"], (bool) json[1]["newest"], (bool) json[2]["newest"] }),
               (std::vector<bool> { false, true, false }));

    // A server that has no catalogue for the product (404) is told from one that cannot be reached.
    const auto none = runCli ({ "releases", "--product", "94", "--server", server.getBaseUrl() });
    // Product 94 is looked up in firmware-special.xml, while 111 above came from firmware.xml.
    // Only the latter is in the served folder, which gives the 404.
    EXPECT_EQ (none.exitCode, 1);
    EXPECT_EQ (none.output, "The firmware server has no firmware list for ZentrolaPro X (firmware-special.xml: HTTP 404).\n");

    const auto unreachable = runCli ({ "releases", "--product", "94", "--server",
                                       "http://127.0.0.1:" + juce::String (omro::test::LoopbackHttpServer::findUnusedPort()) + "/" });
    EXPECT_EQ (unreachable.exitCode, 1);
    EXPECT_EQ (unreachable.output, "The firmware server is currently unavailable.\n");

    EXPECT_EQ (runCli ({ "releases", "--product", "abc" }).exitCode, 2);
    EXPECT_EQ (runCli ({ "releases" }).exitCode, 2);
}

TEST (CliFirmware, interruptsDuringTheUpgradeAreHeldUntilASecondOneStopsItAfterTheReset)
{
    ScratchFolder folder;
    // The largest image: 124 blocks, each stored by the simulated device in 40 ms and so waiting at least
    // two 33 ms polls for its answer: the upload outlasts the exchange of signals below by seconds.
    const auto image = writeImage (folder, "zentrola_pro_x_big.bin", 63487);
    const juce::String warning = "Stopping now would leave the device without firmware";

    // The expected log lines of the reset frame: each frame byte is encoded for the wire on its
    // own and logged as one outgoing message.
    juce::StringArray resetFrame;
    for (auto byte : vexlar::makeResetFrame())
        resetFrame.add ("OUT " + omro::toHexBytes (vexlar::encodeWireByte (byte)));

    // A device already in upgrade mode is sent no requests, and is held against an interrupt all the same.
    const juce::StringArray surface { "--port", "Zentrola Pro X" }, inUpgradeMode { "--port", "Vexlar firmware upgrade", "--product", "X" };

    // requests is the number of enter-upgrade messages logged before the connect frame: 2 for the
    // ordinary port, 0 for a device already in upgrade mode.
    struct Case { std::vector<int> signals; int exitCode; juce::StringArray device; int requests; };
    // One SIGINT or SIGTERM is held back and the upgrade ends normally with 0. Only the case with
    // two signals stops early and ends with 1.
    const Case cases[] = { { { SIGINT }, 0, surface, 2 }, { { SIGTERM }, 0, surface, 2 }, { { SIGINT, SIGINT }, 1, surface, 2 },
                           { { SIGINT }, 0, inUpgradeMode, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("signals: " + std::to_string (c.signals.size()) + ", first " + std::to_string (c.signals[0]) + ", "
                      + c.device.joinIntoString (" ").toStdString());
        // All cases write to the same log and it is not deleted between them, so the exact counts
        // below also require that each run starts the log afresh.
        const auto log = folder.getChildFile ("midi.log");

        juce::StringArray args { "upgrade", "--virtual", "--file", image.getFullPathName(), "--yes", "--log", log.getFullPathName() };
        args.addArray (c.device);
        CliProcess cli (args);
        ASSERT_TRUE (cli.isRunning());
        // The signal has to fall into the stretch where stopping would do harm, which begins with
        // the erase. Sent sooner, it would not test the holding back.
        ASSERT_TRUE (cli.waitForOutput ("Erasing...", 60000)) << cli.output;

        for (size_t i = 0; i < c.signals.size(); ++i)
        {
            cli.signal (c.signals[i]);

            if (i == 0)
            {
                // The warning proves that the first signal has been handled. Without this wait a
                // second SIGINT could arrive while the first is still pending, and the system
                // would merge the two into one.
                ASSERT_TRUE (cli.waitForOutput (warning, 60000)) << cli.output;
            }
        }

        EXPECT_EQ (cli.waitForExit (120000), std::optional<int> (c.exitCode)) << cli.output;
        // The first and the last place of the warning are the same only if it was printed once.
        // That it was printed at all is settled by the wait above.
        EXPECT_EQ (cli.output.indexOf (warning), cli.output.lastIndexOf (warning)) << "warned more than once\n" << cli.output;

        juce::StringArray sent;
        for (auto& line : juce::StringArray::fromLines (log.loadFileAsString()))
            if (line.startsWith ("OUT "))
                sent.add (line);

        if (c.exitCode == 0)
        {
            EXPECT_TRUE (cli.output.contains ("Your firmware has been upgraded!")) << cli.output;
            EXPECT_TRUE (cli.output.contains ("rebuilt image equals the file")) << cli.output;
            // The three short frames are connect, erase and reset. 63487 bytes divided by 512 give
            // 123 full blocks and one that lacks a single byte, hence 124.
            EXPECT_EQ (sent.size(), c.requests + 3 * vexlar::shortFrameSize + 124 * vexlar::blockFrameSize);
        }
        else
        {
            EXPECT_TRUE (cli.output.contains ("The firmware upgrade was stopped before it ended")) << cli.output;
            EXPECT_FALSE (cli.output.contains ("Your firmware has been upgraded!")) << cli.output;
            EXPECT_LT (sent.size(), c.requests + 3 * vexlar::shortFrameSize + 124 * vexlar::blockFrameSize);

            // The reset frame is the last thing sent, after the requests, connect, erase and whole blocks.
            ASSERT_GE (sent.size(), c.requests + 2 * vexlar::shortFrameSize + resetFrame.size());
            // What lies between the erase frame and the reset frame must be a whole number of
            // block frames; an upload stopped inside a block would leave a remainder. The ASSERT
            // above keeps the difference from going negative.
            EXPECT_EQ ((sent.size() - resetFrame.size() - c.requests - 2 * vexlar::shortFrameSize) % vexlar::blockFrameSize, 0);
            // Leaves only the tail of the log, which must then be the reset frame, message for
            // message.
            sent.removeRange (0, sent.size() - resetFrame.size());
            EXPECT_EQ (sent, resetFrame);
        }
    }
}

TEST (CliFirmware, upgradesWithAReleaseFromTheServer)
{
    ScratchFolder folder;
    folder.getChildFile ("fw").createDirectory();
    // These names would fail the *zentrola_pro_x_* check that --file applies, so the runs below
    // also show that a release is not held to it. The sizes differ, 1024 and 1536 bytes, so the
    // two X images cannot be mistaken for each other.
    writeImage (folder, "fw/x-1.9.bin", 1024);
    writeImage (folder, "fw/x-1.10.bin", 1536);
    writeImage (folder, "fw/xs-2.0.bin", 1024);
    // Each entry has its task: 1.10 must rank above 1.9, 1.11 is the newest but cannot be
    // downloaded, the XS release 2.0 must not count for the X although it is higher, and the path
    // of 0.9 climbs out of the server's folder.
    folder.getChildFile ("firmware-special.xml").replaceWithText (
        "<firmwares><fw pid=\"94\" name=\"ZentrolaPro X\" version=\"1.9\" fw=\"fw/x-1.9.bin\"/>"
        "<fw pid=\"94\" name=\"ZentrolaPro X\" version=\"1.10\" fw=\"fw/x-1.10.bin\"/>"
        "<fw pid=\"94\" name=\"ZentrolaPro X\" version=\"1.11\" fw=\"fw/missing.bin\"/>"
        "<fw pid=\"130\" name=\"ZentrolaPro XS\" version=\"2.0\" fw=\"fw/xs-2.0.bin\"/>"
        "<fw pid=\"94\" name=\"ZentrolaPro X\" version=\"0.9\" fw=\"fw/../../x-1.9.bin\"/></firmwares>");
    juce::StringPairArray statuses;
    statuses.set ("/fw/missing.bin", "404");
    omro::test::LoopbackHttpServer server (folder.getFolder(), statuses);
    ASSERT_TRUE (server.isRunning());

    struct Case { const char* release; const char* path; const char* shown; };
    const Case cases[] {
        { "1.9", "/fw/x-1.9.bin", "Release: ZentrolaPro X v1.9\n" },
        { "v1.10", "/fw/x-1.10.bin", "Release: ZentrolaPro X v1.10\n" },
        { "V1.10", "/fw/x-1.10.bin", "Release: ZentrolaPro X v1.10\n" },   // a capital V as a small one
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.release);
        const auto run = runCli ({ "upgrade", "--virtual", "--port", "Zentrola Pro X", "--release", c.release,
                                   "--server", server.getBaseUrl(), "--yes" });

        EXPECT_EQ (run.exitCode, 0) << run.output;
        EXPECT_TRUE (run.output.contains (c.shown)) << run.output;
        // The path starts with a slash and the base address ends with one, so the first character
        // is dropped before the two are joined.
        EXPECT_TRUE (run.output.contains ("Downloaded " + server.getBaseUrl() + juce::String (c.path).substring (1))) << run.output;
        EXPECT_TRUE (run.output.contains ("Your firmware has been upgraded!\n")) << run.output;
        EXPECT_TRUE (run.output.contains ("rebuilt image equals the file")) << run.output;
        // The image is the last thing requested, since its path has to be looked up in the release
        // list first.
        EXPECT_EQ (server.getRequestedPaths().strings.getLast(), c.path);
    }

    // A device in upgrade mode gets the release of the product named.
    const auto inUpgradeMode = runCli ({ "upgrade", "--virtual", "--port", "Vexlar firmware upgrade", "--product", "X",
                                         "--release", "1.9", "--server", server.getBaseUrl(), "--yes" });
    EXPECT_EQ (inUpgradeMode.exitCode, 0) << inUpgradeMode.output;
    EXPECT_TRUE (inUpgradeMode.output.contains ("Release: ZentrolaPro X v1.9\n")) << inUpgradeMode.output;
    EXPECT_TRUE (inUpgradeMode.output.contains ("rebuilt image equals the file")) << inUpgradeMode.output;
    EXPECT_EQ (server.getRequestedPaths().strings.getLast(), "/fw/x-1.9.bin");

    // The highest version is 1.11, whose image the server does not have.
    const auto latest = runCli ({ "upgrade", "--virtual", "--port", "Zentrola Pro X", "--release", "latest",
                                  "--server", server.getBaseUrl(), "--yes" });
    EXPECT_EQ (latest.exitCode, 1);
    // The release is named before its download fails, which shows that "latest" picked 1.11 and
    // did not fall back to 1.10.
    EXPECT_TRUE (latest.output.contains ("Release: ZentrolaPro X v1.11")) << latest.output;
    EXPECT_TRUE (latest.output.contains ("Could not download firmware file (" + server.getBaseUrl() + "fw/missing.bin)")) << latest.output;

    struct Refusal { juce::StringArray args; int exitCode; juce::String text; };
    // The offer in the first refusal follows the server's order and leaves out the XS release. The
    // last three are usage errors: zentrola_pro_x_1.bin does not exist, yet the exit code is 2, so
    // the options are judged before the file.
    const Refusal refusals[] {
        { { "--release", "3.0", "--server", server.getBaseUrl() }, 1,
          "the firmware server has no release \"3.0\" for ZentrolaPro X; it offers 1.9, 1.10, 1.11, 0.9" },
        { { "--release", "0.9", "--server", server.getBaseUrl() }, 1,
          "Could not download firmware file (the server's file name for this release lies outside its folder)" },
        { { "--release", "latest", "--server", "http://127.0.0.1:" + juce::String (omro::test::LoopbackHttpServer::findUnusedPort()) + "/" },
          1, "The firmware server is currently unavailable." },
        { { "--release", "latest", "--server", "ftp://127.0.0.1/" }, 2, "--server must be an http:// or https:// address" },
        { { "--release", "latest", "--file", "zentrola_pro_x_1.bin" }, 2, "needs --file IMAGE.bin or --release latest|VERSION" },
        { { "--file", "zentrola_pro_x_1.bin", "--server", server.getBaseUrl() }, 2, "--server goes with --release" },
    };

    for (auto& r : refusals)
    {
        juce::StringArray args { "upgrade", "--virtual", "--port", "Zentrola Pro X", "--yes" };
        args.addArray (r.args);
        const auto run = runCli (args);

        EXPECT_EQ (run.exitCode, r.exitCode) << r.args.joinIntoString (" ") << "\n" << run.output;
        EXPECT_TRUE (run.output.contains (r.text)) << r.args.joinIntoString (" ") << "\n" << run.output;
        EXPECT_FALSE (run.output.contains ("Connecting...")) << r.args.joinIntoString (" ");
    }
}

TEST (CliFirmware, upgradeNamesTheMissingFileOrPort)
{
    ScratchFolder folder;
    // The name matches the pattern for the X, so the missing file is the only thing to complain
    // about.
    const auto missing = folder.getChildFile ("zentrola_pro_x_none.bin").getFullPathName();

    const auto noFile = runCli ({ "upgrade", "--virtual", "--port", "Zentrola Pro X", "--file", missing, "--yes" });
    EXPECT_EQ (noFile.exitCode, 1);
    EXPECT_TRUE (noFile.output.contains ("omro-cli: " + missing + ": no such file (Wrong file or cannot find this file!)")) << noFile.output;
    EXPECT_FALSE (noFile.output.contains ("Not the matching firmware!"));

    // Not simulated: the port must exist, and the ones that do are named (here there are none).
    const auto noPort = runCli ({ "upgrade", "--port", "Zentrola Pro X", "--file", missing, "--yes" });
    // The file is missing here too, but the port is what has to be reported. The test relies on a
    // machine without a MIDI port of this name.
    EXPECT_EQ (noPort.exitCode, 1);
    EXPECT_TRUE (noPort.output.contains ("Zentrola Pro X: device does not exist")) << noPort.output;
    EXPECT_TRUE (noPort.output.contains ("'omro-cli ports'")) << noPort.output;
}

TEST (CliFirmware, scriptsGetJson)
{
    const auto identified = runCli ({ "identify", "--json", "ZENTROLA PRO XS", "USB Audio Device" });
    EXPECT_EQ (identified.exitCode, 0);
    const auto ports = juce::JSON::parse (identified.output);
    ASSERT_EQ (ports.size(), 2) << identified.output;
    EXPECT_EQ (ports[0]["port"].toString(), "ZENTROLA PRO XS");
    EXPECT_EQ ((int) ports[0]["code"], 130);
    EXPECT_EQ (ports[0]["product"].toString(), "ZentrolaPro XS");
    EXPECT_TRUE ((bool) ports[0]["identified"]);
    // An unknown port keeps its place in the array with code 2000, and "identified" spares a
    // script from having to know that number.
    EXPECT_EQ ((int) ports[1]["code"], 2000);
    EXPECT_FALSE ((bool) ports[1]["identified"]);

    ScratchFolder folder;
    // The name holds an escaped ampersand, which must be decoded from the XML and come through the
    // JSON as a plain "&".
    folder.getChildFile ("firmware-special.xml").replaceWithText (
        "<firmwares><fw pid=\"130\" name=\"ZentrolaPro XS &amp; co\" version=\"2.0\" fw=\"xs.bin\"/></firmwares>");
    omro::test::LoopbackHttpServer server (folder.getFolder());
    ASSERT_TRUE (server.isRunning());

    // "XS" stands for code 130 here, just as it does for the upgrade command.
    const auto run = runCli ({ "releases", "--product", "XS", "--server", server.getBaseUrl(), "--json" });
    EXPECT_EQ (run.exitCode, 0) << run.output;
    const auto releases = juce::JSON::parse (run.output);
    ASSERT_EQ (releases.size(), 1) << run.output;
    EXPECT_EQ (releases[0]["name"].toString(), "ZentrolaPro XS & co");
    EXPECT_EQ (releases[0]["version"].toString(), "2.0");
    EXPECT_EQ (releases[0]["url"].toString(), server.getBaseUrl() + "xs.bin");
    EXPECT_TRUE ((bool) releases[0]["newest"]);
}
