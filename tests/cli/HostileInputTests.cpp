/*
 * Hands the tool damaged or endless input and checks that it ends with status 1 and its usual
 * message. Each test makes its files in its own scratch folder and passes their paths, or the
 * address of a loopback server, to the local runCli. That starts the tool through a shell which
 * sets the memory limit, merges both output streams and waits for the end. The last test also
 * calls the image download directly, in the test's own process.
 */
#include "firmware/FirmwareCatalogue.h"
#include "support/LoopbackHttpServer.h"
#include "support/ScratchFolder.h"
#include <gtest/gtest.h>
#include <sys/stat.h>

// Mapping files, firmware images and catalogue answers that a damaged disk, a broken proxy or an attacker
// can produce: omro-cli fails with the usual text and exit status 1, within its memory limit, and never
// crashes or hangs. The large inputs are made here, at run time.
namespace
{
    using omro::test::ScratchFolder;

    struct CliRun
    {
        // Stays -1 when the tool could not be started, which no expected status equals.
        int exitCode = -1;
        juce::String output;
    };

   #if defined (__SANITIZE_ADDRESS__)
    // GCC announces AddressSanitizer with this macro, Clang through __has_feature.
    constexpr bool sanitized = true;
   #elif defined (__has_feature)
    #if __has_feature (address_sanitizer)
     // The feature test sits in a nested #if because a preprocessor without __has_feature could
     // not parse the call, even behind a defined() check in the same condition.
     constexpr bool sanitized = true;
    #else
     constexpr bool sanitized = false;
    #endif
   #else
    constexpr bool sanitized = false;
   #endif

    // Runs omro-cli with its address space limited to 256 MB (not under AddressSanitizer, whose shadow
    // memory alone is larger), stdout and stderr together.
    CliRun runCli (const juce::StringArray& args)
    {
        // The build or test runner supplies the tool's path. This is an EXPECT because
        // googletest's ASSERT macros cannot be used in a function that returns a value.
        const auto cli = juce::SystemStats::getEnvironmentVariable ("OMRO_CLI", {});
        EXPECT_TRUE (cli.isNotEmpty()) << "OMRO_CLI is not set";

        // The second "sh" becomes $0, so "$@" is the tool's path and its arguments, each kept
        // whole even with spaces, as in a port name. ulimit counts in units of 1024 bytes: 262144
        // of them are 256 MB. exec replaces the shell, so the limit and the exit status are the
        // tool's own.
        juce::StringArray command { "/bin/sh", "-c", sanitized ? "exec \"$@\" 2>&1" : "ulimit -v 262144; exec \"$@\" 2>&1", "sh", cli };
        command.addArray (args);

        CliRun run;
        juce::ChildProcess process;

        if (! process.start (command, juce::ChildProcess::wantStdOut))
            return run;

        // The output is read before waiting: a child that has filled its pipe would block and not
        // finish.
        run.output = process.readAllProcessOutput();
        EXPECT_TRUE (process.waitForProcessToFinish (60000));
        run.exitCode = (int) process.getExitCode();
        return run;
    }

    juce::File writeText (const ScratchFolder& folder, const juce::String& name, const juce::String& text)
    {
        const auto file = folder.getChildFile (name);
        // The length is the UTF-8 byte count without the closing null. Returning the file lets a
        // table row create it and take its path in one expression.
        EXPECT_TRUE (file.replaceWithData (text.toRawUTF8(), text.getNumBytesAsUTF8()));
        return file;
    }

    // A file that opens a comment, runs to about 300 MB (mostly a hole on disk) and closes it before a map.
    juce::File writeHugeComment (const ScratchFolder& folder, const juce::String& name)
    {
        const auto file = folder.getChildFile (name);
        juce::FileOutputStream out (file);
        // The 300 MB exceed the 256 MB limit, so the tool cannot pass by loading the file whole.
        EXPECT_TRUE (out.openedOk());
        out << "<?xml version=\"1.0\"?><!--";
        // Moving past the end leaves a gap that reads as zero bytes. The stream closes when the
        // function returns, so the closing text is on disk before the caller uses the file.
        EXPECT_TRUE (out.setPosition (300 * 1024 * 1024));
        out << "--><map mode=\"mackie\"/>";
        return file;
    }

    juce::File makeFifo (const ScratchFolder& folder, const juce::String& name)
    {
        const auto file = folder.getChildFile (name);
        // Opening a FIFO for reading normally waits for a writer, and none comes here. A tool that
        // simply opened the path would hang.
        EXPECT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
        return file;
    }

    juce::File linkToDevZero (const ScratchFolder& folder, const juce::String& name)
    {
        const auto file = folder.getChildFile (name);
        // The call is made on the target and names the link to create. /dev/zero gives zero bytes
        // without end, so reading up to the end of the file would not finish.
        EXPECT_TRUE (juce::File ("/dev/zero").createSymbolicLink (file, true));
        return file;
    }

    // Expanding the entity yields two more references to itself, so a parser that follows them
    // without a limit doubles its work at every level.
    const juce::String selfReferringEntity = "<?xml version=\"1.0\"?><!DOCTYPE map [ <!ENTITY a \"&a;&a;\"> ]>"
                                             "<map mode=\"mackie\" name=\"&a;\"><controls/></map>";
}

TEST (HostileInput, mappingFilesAndImagesFailWithTheirText)
{
    ScratchFolder folder;
    // 100,000 opening tags of five characters make just 500,000 bytes. The difficulty is the
    // depth, which can exhaust the stack of a parser that recurses for each level.
    const auto deep = writeText (folder, "deep.omro", juce::String::repeatedString ("<map>", 100000));

    struct Case { const char* what; juce::StringArray args; const char* text; };
    // The files are created while this table is being filled, before the first run, and the
    // scratch folder keeps them until the test ends.
    const Case cases[] =
    {
        { "self-referring entity", { "dump", writeText (folder, "entity.omro", selfReferringEntity).getFullPathName() }, "Could not load mapping data" },
        { "100,000-deep nesting", { "dump", deep.getFullPathName() }, "Could not load mapping data" },
        { "FIFO", { "dump", makeFifo (folder, "fifo.omro").getFullPathName() }, "Could not load mapping data" },
        { "link to /dev/zero", { "dump", linkToDevZero (folder, "zero.omro").getFullPathName() }, "Could not load mapping data" },
        { "300 MB comment", { "dump", writeHugeComment (folder, "huge.omro").getFullPathName() }, "Could not load mapping data" },
        { "FIFO image", { "upgrade", "--virtual", "--port", "Zentrola Pro X", "--yes", "--file",
                          makeFifo (folder, "zentrola_pro_x_fifo.bin").getFullPathName() }, "Wrong file or cannot find this file!" },
        { "image linked to /dev/zero", { "upgrade", "--virtual", "--port", "Zentrola Pro X", "--yes", "--file",
                                         linkToDevZero (folder, "zentrola_pro_x_zero.bin").getFullPathName() }, "Wrong file or cannot find this file!" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto run = runCli (c.args);
        // Exactly 1 is required, so neither a success (0) nor a failed start (-1) can pass.
        EXPECT_EQ (run.exitCode, 1) << run.output;
        EXPECT_TRUE (run.output.contains (c.text)) << run.output;
    }
}

TEST (HostileInput, catalogueAnswersFailWithTheirText)
{
    ScratchFolder folder;
    // The folder must exist before its firmware.xml is written. It is also the first part of the
    // path under which the server offers the file.
    folder.getChildFile ("entity").createDirectory();
    writeText (folder, "entity/firmware.xml", "<!DOCTYPE f [ <!ENTITY a \"&a;&a;\"> ]><f><fw pid=\"111\" name=\"&a;\"/></f>");
    folder.getChildFile ("deep").createDirectory();
    // Each opening tag has 14 characters, so this is about 1.4 MB of nesting that is never closed.
    writeText (folder, "deep/firmware.xml", "<f>" + juce::String::repeatedString ("<fw pid=\"111\">", 100000));

    // These paths have no file on disk. The value names the way the server is to answer, while the
    // entity and deep catalogues come from the scratch folder.
    juce::StringPairArray answers;
    answers.set ("/trickle/firmware.xml", "trickle");
    answers.set ("/endless/firmware.xml", "endless");
    answers.set ("/slow-headers/firmware.xml", "trickle-headers");
    omro::test::LoopbackHttpServer server (folder.getFolder(), answers);
    ASSERT_TRUE (server.isRunning());

    struct Case { const char* folder; const char* text; };
    // slow-headers alone expects the text for an unavailable server, the one a refused certificate
    // also gives. The other four expect the connection error.
    const Case cases[] =
    {
        { "entity", "Error connecting to server" },
        { "deep", "Error connecting to server" },
        { "trickle", "Error connecting to server" },
        { "endless", "Error connecting to server" },
        { "slow-headers", "The firmware server is currently unavailable." },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.folder);
        const auto run = runCli ({ "releases", "--product", "111", "--server", server.getBaseUrl() + c.folder + "/" });
        EXPECT_EQ (run.exitCode, 1) << run.output;
        // The whole output is compared, both streams together, so any further message would fail
        // the test.
        EXPECT_EQ (run.output.trim(), c.text);
    }
}

// A server whose certificate no authority signed: the client connects, refuses the certificate and asks
// for nothing; the catalogue and the image fail with their usual texts.
TEST (HostileInput, anUntrustedCertificateIsRefused)
{
    ScratchFolder folder;
    // The catalogue and the image are in order, so the certificate is the one reason left for a
    // failure.
    writeText (folder, "firmware.xml", "<f><fw pid=\"111\" name=\"ZentrolaPro X\" version=\"1.2\" fw=\"image.bin\"/></f>");
    writeText (folder, "image.bin", "IMAGE-BYTES");
    omro::test::LoopbackHttpServer server (folder.getFolder(), {}, omro::test::LoopbackHttpServer::Transport::httpsSelfSigned);
    ASSERT_TRUE (server.isRunning());
    ASSERT_TRUE (server.getBaseUrl().startsWith ("https://"));

    const auto run = runCli ({ "releases", "--product", "111", "--server", server.getBaseUrl() });
    EXPECT_EQ (run.exitCode, 1) << run.output;
    EXPECT_EQ (run.output.trim(), "The firmware server is currently unavailable.");

    const auto image = folder.getChildFile ("download");
    EXPECT_EQ (vexlar::downloadFirmwareImage (juce::URL (server.getBaseUrl() + "image.bin"), image).getErrorMessage(),
               "Could not download firmware file");
    // A refused download must not leave a file behind that could be taken for an image.
    EXPECT_FALSE (image.exists());

    const auto requests = server.getRequestedPaths();
    // Proves that the client got as far as the server. Without this, a server that could not be
    // reached would give the same error texts and the test would pass for the wrong reason.
    EXPECT_TRUE (requests.contains ("TLS connection")) << requests.joinIntoString (" ");
    EXPECT_FALSE (requests.contains ("/firmware.xml") || requests.contains ("/image.bin")) << requests.joinIntoString (" ");
}
