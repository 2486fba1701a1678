/*
 * Runs MidiInputHandler's firmware upload against simulated devices on virtual MIDI ports and
 * checks what it sends, reports and refuses. An upload goes through connect, erase, one frame for
 * each 512-byte block and reset, and polls for the device's note after each frame. Many tests
 * build an UploadFixture, set a fault or hook, load an image and compare the result with what the
 * bootloader received. Others bring small devices of their own to fix the moment an answer
 * arrives, or replace the poll so that waiting takes no real time. A device must be attached
 * before the handler opens its ports.
 */
#include "firmware/MidiInputHandler.h"
#include "simulation/SimulatedBootloader.h"
#include "firmware/UpgradePorts.h"
#include "support/LoopbackHttpServer.h"
#include "support/NonRegularFiles.h"
#include "RecordingDevice.h"
#include <gtest/gtest.h>

using namespace vexlar;
using Phase = SimulatedBootloader::Phase;
using Fault = SimulatedBootloader::Fault;

namespace
{
const juce::String powerOffText = "Your firmware has been upgraded! Power off your unit and wait for 5 seconds, "
                                  "then turn back on for changes to take effect";

// Keeps what the handler reports, in order. The hooks run inside the handler's own call, after the
// value has been recorded, so a test can act at an exact point of the upload, such as unplugging
// the device once 512 is reported.
struct RecordingOwner final : public UploadOwner
{
    explicit RecordingOwner (ProductCode c) : code (c) {}

    ProductCode getProductCode() const override            { return code; }

    void setUploadProgress (int value, int total) override
    {
        progress.add (value);
        totals.add (total);

        if (onProgress != nullptr)
            onProgress (value);
    }

    void setStatusText (const juce::String& text) override
    {
        statuses.add (text);

        if (onStatus != nullptr)
            onStatus (text);
    }

    ProductCode code;
    // Both arrays grow in the same call, so entry i of one belongs to entry i of the other.
    juce::Array<int> progress, totals;
    juce::StringArray statuses;
    std::function<void (int)> onProgress;
    std::function<void (const juce::String&)> onStatus;
};

// Short waits so that a silent device fails in a fraction of a second.
UploadOptions quickOptions (int acknowledgementPolls = 40, int extraBlockPolls = 10)
{
    // By default 40 polls of 5 ms wait about 200 ms for an answer, and a block gets 10 more polls,
    // about 50 ms. With pacing off, sending adds no pauses of its own.
    UploadOptions o;
    o.pollMilliseconds = 5;
    o.acknowledgementPolls = acknowledgementPolls;
    o.extraBlockPolls = extraBlockPolls;
    o.paceMessages = false;
    return o;
}

// Without the XOR the bytes would repeat every 256, which makes all 512-byte blocks alike, and a
// swapped or repeated block would go unnoticed. With it, bytes 0, 256 and 512 are 7, 6 and 5.
juce::MemoryBlock patternImage (size_t size)
{
    juce::MemoryBlock image (size);
    auto* b = static_cast<juce::uint8*> (image.getData());
    for (size_t i = 0; i < size; ++i)
        b[i] = (juce::uint8) ((i * 31 + 7) ^ (i >> 8));
    return image;
}

// A device in upgrade mode behind the virtual ports, a handler with its ports open and an image file.
struct UploadFixture
{
    // The port name only chooses the simulated product and its code; the handler opens the
    // upgrade-mode port, which the bootloader offers from the start. Members are destroyed in
    // reverse order, so the handler goes first and the host, which everything else uses, goes
    // last. Keep that order when adding members.
    explicit UploadFixture (const juce::String& portName = "Zentrola Pro X", UploadOptions options = quickOptions())
        : bootloader (portName, true),
          owner (identifyProduct (portName)),
          handler (owner, options)
    {
        // The upgrade port exists only once the device is attached, so attaching comes before
        // opening.
        host.attach (bootloader);
        handler.openPorts (upgradePortName);
    }

    // Each call overwrites the same file and has the handler read it again, so the last image
    // loaded is the one uploaded.
    void load (const juce::MemoryBlock& image)
    {
        const auto file = folder.getChildFile ("image.bin");
        file.replaceWithData (image.getData(), image.getSize());
        handler.loadFirmware (file);
    }

    omro::VirtualMidiPorts host;
    omro::ScopedMidiPorts scoped { host };
    omro::test::ScratchFolder folder;
    SimulatedBootloader bootloader;
    RecordingOwner owner;
    MidiInputHandler handler;
};
}

// The total is the image size plus 3, as many as there are short frames: 1024 + 3 = 1027. Progress
// counts 0, 1, 2 through the first steps and then in image bytes, so the last value is 1024 and
// not the total.
TEST (MidiInputHandler, uploadsA1024ByteImageInTwoBlocksWithProgress)
{
    UploadFixture f;
    const auto image = patternImage (1024);
    f.load (image);
    ASSERT_TRUE (f.handler.portsOpen());

    const auto result = f.handler.uploadFirmware();

    EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ (f.owner.progress, juce::Array<int> ({ 0, 1, 2, 512, 1024 }));
    EXPECT_EQ (f.owner.totals, juce::Array<int> ({ 1027, 1027, 1027, 1027, 1027 }));
    EXPECT_EQ (f.owner.statuses, juce::StringArray ({ "Connecting...", "Erasing...", "Installing...", "Resetting..." }));

    const auto received = f.bootloader.getReceived();
    EXPECT_EQ (received.connects, 1);
    EXPECT_EQ (received.erases, 1);
    EXPECT_EQ (received.eraseParameters, juce::Array<int> ({ 0x71 }));
    EXPECT_EQ (received.blockNumbers, juce::Array<int> ({ 0, 1 }));
    EXPECT_EQ (received.resets, 1);
    EXPECT_EQ (received.badFrames, 0);
    EXPECT_TRUE (f.bootloader.imageEquals (image));
    // Each byte of a frame travels as one MIDI message: connect, erase and reset take 17 each and
    // a block takes 530, here 51 + 1060 = 1111.
    EXPECT_EQ (f.handler.getStatistics().messagesSent, 3 * 17 + 2 * 530);
}

// Each limit is tried on both sides. 513 bytes need a second block for a single byte, and 63487 is
// one byte short of 124 full blocks (124 * 512 = 63488), so the last block is never quite full at
// the upper limit.
TEST (MidiInputHandler, acceptsImageSizesFrom512To63487Only)
{
    struct Case { size_t size; bool accepted; int blocks; };
    const Case cases[] = { { 511, false, 0 }, { 512, true, 1 }, { 513, true, 2 }, { 63487, true, 124 }, { 63488, false, 0 } };

    for (auto& c : cases)
    {
        // A new fixture for each size starts the message count and the received blocks at zero.
        UploadFixture f;
        const auto image = patternImage (c.size);
        f.load (image);

        const auto result = f.handler.uploadFirmware();

        if (c.accepted)
        {
            EXPECT_TRUE (result.wasOk()) << c.size << ": " << result.getErrorMessage();
            EXPECT_EQ (f.bootloader.getReceived().blockNumbers.size(), c.blocks) << c.size;
            EXPECT_TRUE (f.bootloader.imageEquals (image)) << c.size;
        }
        else
        {
            EXPECT_EQ (result.getErrorMessage(), "Wrong file or cannot find this file!") << c.size;
            EXPECT_EQ (f.handler.getStatistics().messagesSent, 0) << c.size;
        }
    }
}

// The ports are checked before the image: the second case loads no file at all and still gets the
// text about the output. With both ports closed, the input is the one that is named.
TEST (MidiInputHandler, refusesMissingPortsAndUnreadableFiles)
{
    {
        UploadFixture f;
        f.handler.closePorts();
        f.load (patternImage (1024));
        EXPECT_EQ (f.handler.uploadFirmware().getErrorMessage(), "No MIDI input device is open");
    }
    {
        // A device that offers the upgrade-mode input but not the output.
        omro::VirtualMidiPorts host;
        omro::ScopedMidiPorts scoped (host);
        omro::test::RecordingDevice device ({}, { upgradePortName });
        host.attach (device);
        RecordingOwner owner (94);
        MidiInputHandler handler (owner, quickOptions());
        handler.openPorts (upgradePortName);
        // One open port is not enough for portsOpen, since an upload needs both directions.
        EXPECT_FALSE (handler.portsOpen());
        EXPECT_EQ (handler.uploadFirmware().getErrorMessage(), "No MIDI output device is open");
    }
    {
        UploadFixture f;
        f.handler.loadFirmware (f.folder.getChildFile ("missing.bin"));
        EXPECT_EQ (f.handler.getImageSize(), 0u);
        EXPECT_EQ (f.handler.uploadFirmware().getErrorMessage(), "Wrong file or cannot find this file!");
    }
}

// A file that is too long is read up to 63488 bytes, one more than the largest image. That is
// enough to tell that it does not fit without taking in all 100000 bytes, and the upload then
// refuses it by its size.
TEST (MidiInputHandler, readsImagesOnlyFromRegularFilesAndNoMoreThanItCanTake)
{
    UploadFixture f;
    const auto large = f.folder.getChildFile ("large.bin");
    const auto image = patternImage (100000);
    ASSERT_TRUE (large.replaceWithData (image.getData(), image.getSize()));

    struct Case { juce::String what; juce::File file; juce::uint32 size; };
    std::vector<Case> cases =
    {
        { "folder", f.folder.getFolder(), 0 },
        { "longer than any image: read no further than one byte past the largest", large, 63488 },
    };

    // These come after the large file and use the same handler, so their size of 0 also shows that
    // a failed load does not keep the image loaded before.
    for (auto& odd : omro::test::makeNonRegularFiles (f.folder.getFolder(), {}, ".bin"))
        cases.push_back ({ odd.what, odd.file, 0 });

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        f.handler.loadFirmware (c.file);
        EXPECT_EQ (f.handler.getImageSize(), c.size);
        EXPECT_EQ (f.handler.uploadFirmware().getErrorMessage(), "Wrong file or cannot find this file!");
    }

    EXPECT_EQ (f.handler.getStatistics().messagesSent, 0);
}

// The check is given a name to show, which differs from every file's real name here. The expected
// texts therefore prove that the message uses the given name and not the path that was loaded.
TEST (MidiInputHandler, theImageCheckNamesTheImageAndTheRuleItBreaks)
{
    UploadFixture f;
    auto write = [&] (const char* name, size_t size)
    {
        const auto file = f.folder.getChildFile (name);
        const auto image = patternImage (size);
        file.replaceWithData (image.getData(), image.getSize());   // no data: no file
        // This makes the empty file for size 0 and leaves a file that already has data as it is.
        file.create();
        return file;
    };

    const juce::String sizes ("; a firmware image has 512 to 63487 bytes.");

    // An empty rule marks an image that the check must accept.
    struct Case { juce::String what; juce::File file; juce::String rule; };
    std::vector<Case> cases =
    {
        { "300 bytes",   write ("a.bin", 300),    "shown.bin has 300 bytes" + sizes },
        { "1 byte",      write ("b.bin", 1),      "shown.bin has 1 byte" + sizes },
        { "empty",       write ("c.bin", 0),      "shown.bin has 0 bytes" + sizes },
        { "511 bytes",   write ("d.bin", 511),    "shown.bin has 511 bytes" + sizes },
        { "512 bytes",   write ("e.bin", 512),    {} },
        { "63487 bytes", write ("f.bin", 63487),  {} },
        { "63488 bytes", write ("g.bin", 63488),  "shown.bin has more than 63487 bytes" + sizes },
        { "missing",     f.folder.getChildFile ("missing.bin"), "shown.bin does not exist." },
        { "folder",      f.folder.getFolder(),    "shown.bin is a folder." },
    };

    for (auto& odd : omro::test::makeNonRegularFiles (f.folder.getFolder(), "odd-", ".bin"))
        cases.push_back ({ odd.what, odd.file, "shown.bin cannot be read as a file." });

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        f.handler.loadFirmware (c.file);
        const auto check = f.handler.checkImage ("shown.bin");

        if (c.rule.isEmpty())
        {
            EXPECT_TRUE (check.wasOk()) << check.getErrorMessage();
        }
        else
        {
            EXPECT_EQ (check.getErrorMessage(), "Wrong file or cannot find this file!\n" + c.rule);
            // The upload refuses what the check refuses, with its own text, before anything is sent.
            EXPECT_EQ (f.handler.uploadFirmware().getErrorMessage(), "Wrong file or cannot find this file!");
        }
    }

    // The two accepted images are only checked and not uploaded, so the count stays at zero for
    // the whole table.
    EXPECT_EQ (f.handler.getStatistics().messagesSent, 0);
}

// An erase note that came in along with the connect note must be forgotten before the erase frame
// goes out. Otherwise the upload would go on to write blocks to a device that never confirmed the
// erase.
TEST (MidiInputHandler, anEraseAnswerBeforeTheEraseFrameDoesNotAcknowledgeIt)
{
    // A device that answers the connect frame with the connect and the erase note, then falls silent.
    // Its answers go out only when the handler polls, so that they never arrive before the first wait
    // has begun, however the threads are scheduled: the connect always takes one poll.
    omro::VirtualMidiPorts host;
    omro::ScopedMidiPorts scoped (host);

    struct EagerDevice final : public omro::VirtualDevice
    {
        juce::StringArray getOutputPortNames() const override { return { upgradePortName }; }
        juce::StringArray getInputPortNames() const override  { return { upgradePortName }; }
        void messageReceived (const juce::String&, const juce::MidiMessage&) override
        {
            // Equality rather than a remainder makes this answer the first frame only. Both notes
            // are queued on its 17th message and wait for releaseAnswers; the erase frame that
            // follows gets no reply.
            if (++count == shortFrameSize)
                answers = { juce::MidiMessage (0x9F, 0x7F, 0x01), juce::MidiMessage (0x9F, 0x00, 0x01) };
        }
        void releaseAnswers()
        {
            for (const auto& answer : answers)
                sendToComputer (upgradePortName, answer);
            answers.clear();
        }
        int count = 0;
        std::vector<juce::MidiMessage> answers;
    } device;

    host.attach (device);
    omro::test::ScratchFolder folder;
    const auto file = folder.getChildFile ("image.bin");
    const auto image = patternImage (512);
    file.replaceWithData (image.getData(), image.getSize());

    // The polls are driven here: each one hands over what the device sent so far, without real waits.
    RecordingOwner owner (94);
    auto options = quickOptions (10);
    // The order matters: the answers are sent first and then waited for, so they have reached the
    // handler before it looks at its flags again after the poll.
    options.poll = [&host, &device] (int) { device.releaseAnswers(); host.waitUntilDelivered(); };
    MidiInputHandler handler (owner, options);
    handler.openPorts (upgradePortName);
    handler.loadFirmware (file);

    EXPECT_EQ (handler.uploadFirmware().getErrorMessage(), "Could not erase existing firmware");
    // One poll brings the connect note; the erase then uses up its full 10 polls, since the early
    // note does not count. Only the connect and erase frames went out, 34 messages in all.
    EXPECT_EQ (handler.getStatistics().polls, 1 + 10);
    EXPECT_EQ (handler.getStatistics().messagesSent, 2 * shortFrameSize);
}

// The stop has to be looked at even when no waiting is needed. If only the polling loop asked the
// owner, an answer that is already in would carry the upload past the stop and into the next
// frame.
TEST (MidiInputHandler, aStopIsHonouredWhenTheAnswerCameBeforeTheWait)
{
    // A device that answers each frame while its last byte is still being sent, so that every answer is
    // in before the handler begins to wait for it; the stop is asked for as the connect frame goes out.
    omro::VirtualMidiPorts host;
    omro::ScopedMidiPorts scoped (host);

    struct InstantDevice final : public omro::VirtualDevice
    {
        juce::StringArray getOutputPortNames() const override { return { upgradePortName }; }
        juce::StringArray getInputPortNames() const override  { return { upgradePortName }; }
        void messageReceived (const juce::String&, const juce::MidiMessage&) override
        {
            if (++count == shortFrameSize)
            {
                // This runs within the sending of the connect frame's last message. Calling the
                // handler directly, without the virtual port, puts the answer in before the send
                // returns.
                stopAsked = true;
                handler->handleIncomingMidiMessage (nullptr, juce::MidiMessage (0x9F, 0x7F, 0x01));
            }
            else if (count == 2 * shortFrameSize)
            {
                // Answers the erase frame as well, so that an upload that missed the stop would go
                // on and show up in the message count.
                handler->handleIncomingMidiMessage (nullptr, juce::MidiMessage (0x9F, 0x00, 0x01));
            }
        }
        MidiInputHandler* handler = nullptr;
        int count = 0;
        bool stopAsked = false;
    } device;

    struct StoppingOwner final : public UploadOwner
    {
        explicit StoppingOwner (const InstantDevice& d) : device (d) {}
        ProductCode getProductCode() const override { return 94; }
        void setUploadProgress (int, int) override {}
        void setStatusText (const juce::String&) override {}
        bool shouldStopUpload() override { return device.stopAsked; }
        const InstantDevice& device;
    } owner (device);

    host.attach (device);
    omro::test::ScratchFolder folder;
    const auto file = folder.getChildFile ("image.bin");
    const auto image = patternImage (512);
    file.replaceWithData (image.getData(), image.getSize());

    MidiInputHandler handler (owner, quickOptions (10));
    // The device calls the handler through this pointer, so it must be set before the upload sends
    // its first frame.
    device.handler = &handler;
    handler.openPorts (upgradePortName);
    handler.loadFirmware (file);

    EXPECT_EQ (handler.uploadFirmware().getErrorMessage(), stoppedUploadText);
    EXPECT_EQ (handler.getStatistics().messagesSent, shortFrameSize) << "a frame went out after the stop";
    // No polls proves that the stop was noticed outside the polling loop.
    EXPECT_EQ (handler.getStatistics().polls, 0);
}

// The image of 1536 bytes has three blocks, so block 2 is the last. An empty text in the table
// stands for powerOffText: a device that stays silent at the reset has all its blocks, and the
// result is still an error, but one that carries the advice to switch the unit off and on.
TEST (MidiInputHandler, eachSilentPhaseFailsWithItsText)
{
    struct Case { Phase phase; int block; const char* text; int blocksStored; };
    const Case cases[] =
    {
        { Phase::connect, -1, "Could not connect to hardware", 0 },
        { Phase::erase,   -1, "Could not erase existing firmware", 0 },
        { Phase::block,    0, "Could not write new firmware", 0 },
        { Phase::block,    2, "Could not write new firmware", 2 },
        { Phase::reset,   -1, "", 3 },
    };

    for (auto& c : cases)
    {
        UploadFixture f;
        f.bootloader.setFault (c.phase, Fault::silent, c.block);
        f.load (patternImage (1536));

        const auto result = f.handler.uploadFirmware();

        EXPECT_EQ (result.getErrorMessage(), c.text[0] != 0 ? juce::String (c.text) : powerOffText) << (int) c.phase;
        // A block whose answer is withheld is not stored by the simulator: silence at block 2
        // leaves blocks 0 and 1, which is 1024 bytes.
        EXPECT_EQ (f.bootloader.getImage().getSize(), (size_t) c.blocksStored * 512) << (int) c.phase;
        // Answers to the phases that did succeed must not linger after a failure, or a later
        // upload could take them for its own.
        EXPECT_FALSE (f.handler.isConnectAcknowledged() || f.handler.isEraseAcknowledged()
                      || f.handler.isBlockAcknowledged() || f.handler.hasDeviceReportedError());
    }
}

TEST (MidiInputHandler, aPortThatGoesAwayMidUploadIsNamedInTheFailureAfterTheWait)
{
    const auto goneText = "\nThe port \"Vexlar firmware upgrade\" went away during the upload.";

    // The device is unplugged as the upload reaches a point, and plugged in again (in its upgrade mode,
    // as a device cut short powers on) after some polls, or never. The reset's wait does not watch the
    // port: a device that resets leaves it.
    struct Case { const char* pulledAt; int backAfterPolls; juce::String text; };
    // "block 0" means that the device is pulled once block 0 is acknowledged, so it is block 1
    // that fails. The row with 3 shows that a device coming back does not save the upload, because
    // the new one knows nothing of the blocks already written.
    const Case cases[] =
    {
        { "Connecting...", -1, juce::String ("Could not connect to hardware") + goneText },
        { "Erasing...",    -1, juce::String ("Could not erase existing firmware") + goneText },
        { "block 0",       -1, juce::String ("Could not write new firmware") + goneText },
        { "block 0",        3, juce::String ("Could not write new firmware") + goneText },
        { "Resetting...",  -1, powerOffText },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.pulledAt) + ", back after " + juce::String (c.backAfterPolls));
        auto options = quickOptions();
        // -1 means not pulled yet; pull() sets 0 and every later poll adds one. A backAfterPolls
        // of 3 thus attaches a new device in the third poll after the pull, while -1 can never be
        // reached.
        int pollsSincePulled = -1;
        std::unique_ptr<SimulatedBootloader> pluggedAgain;
        UploadFixture* fixture = nullptr;

        options.poll = [&] (int milliseconds)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);

            if (pollsSincePulled >= 0 && ++pollsSincePulled == c.backAfterPolls)
            {
                pluggedAgain = std::make_unique<SimulatedBootloader> ("Zentrola Pro X", true);
                fixture->host.attach (*pluggedAgain);
            }
        };

        UploadFixture f ("Zentrola Pro X", options);
        // The poll function was handed over before the fixture existed and reaches it through this
        // pointer, which must be set before the upload starts polling.
        fixture = &f;
        const juce::String pulledAt (c.pulledAt);
        auto pull = [&] { f.host.detach (f.bootloader); pollsSincePulled = 0; };
        f.owner.onStatus = [&] (const juce::String& text) { if (text == pulledAt) pull(); };
        // Progress reaches 512 when the first block has been acknowledged, so the pull falls
        // between two blocks.
        f.owner.onProgress = [&] (int value) { if (pulledAt == "block 0" && value == 512) pull(); };
        f.load (patternImage (1536));

        const auto result = f.handler.uploadFirmware();

        EXPECT_EQ (result.getErrorMessage(), c.text);
        // The loss is remembered: it is reported even when the port is there again by the time the
        // wait ends.
        EXPECT_EQ (f.handler.didPortGoAway(), c.text.contains (goneText));
        // Losing the port does not cut the wait short; all 40 polls of the phase are still spent
        // before the failure is returned.
        EXPECT_GE (f.handler.getStatistics().polls, c.text == powerOffText ? 0 : options.acknowledgementPolls)
            << "the upload ended before the protocol's wait";
        // The device was declared before the fixture and would otherwise outlive the host it is
        // attached to.
        pluggedAgain.reset();
    }
}

// A block that stays unanswered gets 8 polls and then 5 more, so at least 13 are counted. The
// upper bound of 29 leaves up to 8 polls each for the connect and the erase, which are answered.
TEST (MidiInputHandler, silentBlockWaitsTheExtraPollsBeforeFailing)
{
    UploadFixture f ("Zentrola Pro X", quickOptions (8, 5));
    f.bootloader.setFault (Phase::block, Fault::silent, 0);
    f.load (patternImage (512));

    EXPECT_EQ (f.handler.uploadFirmware().getErrorMessage(), "Could not write new firmware");
    EXPECT_GE (f.handler.getStatistics().polls, 8 + 5);
    EXPECT_LE (f.handler.getStatistics().polls, 8 + 8 + 8 + 5);
}

// The delay of 60 ms is three times the plain wait of 20 ms, so the block can only succeed through
// the extra polls, which stretch the wait to 320 ms.
TEST (MidiInputHandler, lateBlockAcknowledgementWithinTheExtraPollsIsAccepted)
{
    UploadFixture f ("Zentrola Pro X", quickOptions (4, 60));
    f.bootloader.setAnswerDelay (Phase::block, 60);     // past 4 polls of 5 ms, within 64
    const auto image = patternImage (1024);
    f.load (image);

    const auto result = f.handler.uploadFirmware();
    EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_TRUE (f.bootloader.imageEquals (image));
    EXPECT_GT (f.handler.getStatistics().polls, 2 * 4);
}

// At the reset an error note settles the matter, so the handler stops polling at once. The limit
// of 180 covers the polls of the whole upload, and the text is the same as for a silent reset.
TEST (MidiInputHandler, errorAtResetEndsTheWaitEarly)
{
    UploadFixture f ("Zentrola Pro X", quickOptions (180, 30));
    f.bootloader.setFault (Phase::reset, Fault::error);
    f.load (patternImage (1024));

    EXPECT_EQ (f.handler.uploadFirmware().getErrorMessage(), powerOffText);
    EXPECT_LT (f.handler.getStatistics().polls, 180);
}

// Unlike at the reset, an error note here is passed over and the handler keeps waiting for the
// connect note. Exactly 12 polls means that the whole wait was used.
TEST (MidiInputHandler, errorDuringConnectDoesNotEndTheWait)
{
    UploadFixture f ("Zentrola Pro X", quickOptions (12));
    f.bootloader.setFault (Phase::connect, Fault::error);
    f.load (patternImage (1024));

    EXPECT_EQ (f.handler.uploadFirmware().getErrorMessage(), "Could not connect to hardware");
    EXPECT_EQ (f.handler.getStatistics().polls, 12);
}

namespace
{
// The upload with the product's waits, its polls on a virtual clock: each poll moves the clock on by its
// length, lets the device send the answers due by then and waits until they have arrived. A run takes the
// waits' polls without their real time, and an answer held back arrives in exactly the poll it is due in.
struct VirtualClockUpload
{
    // The clock and the poll function both capture this object, so it must not be copied or moved.
    // The handler is made last, when the poll function is ready, and is declared last so that it
    // is destroyed before the device and the host.
    VirtualClockUpload()
    {
        host.attach (bootloader);
        bootloader.setClock ([this] { return now; });

        UploadOptions options;
        options.paceMessages = false;
        options.poll = [this] (int milliseconds)
        {
            // Time moves first, so that an answer due within this poll is sent in it; the wait for
            // delivery then makes the handler see it right after the poll.
            now += (juce::uint32) milliseconds;
            bootloader.sendDueAnswers();
            host.waitUntilDelivered();

        };

        handler = std::make_unique<MidiInputHandler> (owner, options);
        handler->openPorts (upgradePortName);
        file.replaceWithData (image.getData(), image.getSize());
        handler->loadFirmware (file);
    }

    omro::VirtualMidiPorts host;
    omro::ScopedMidiPorts scoped { host };
    SimulatedBootloader bootloader { "Zentrola Pro X", true };
    RecordingOwner owner { 94 };
    omro::test::ScratchFolder folder;
    juce::File file { folder.getChildFile ("image.bin") };
    juce::MemoryBlock image { patternImage (1300) };     // three blocks, the last one short
    juce::uint32 now = 0;
    std::unique_ptr<MidiInputHandler> handler;
};
}

// Three troubles at six points give 18 cases, and the device that leaves after block 0 makes 19.
// Each case checks the result, the frames received, the last status and the time on the virtual
// clock.
TEST (MidiInputHandler, faultTableOfEveryPhase)
{
    enum class Trouble { silent, error, late, portsGone };
    struct Case { Phase phase; int block; Trouble trouble; };

    // The product's waits, in polls of 33 ms.
    constexpr int pollMs = 33, answerPolls = 180, blockPolls = 210, blocks = 3;
    const juce::String blockText = "Could not write new firmware";

    std::vector<Case> cases;
    for (auto trouble : { Trouble::silent, Trouble::error, Trouble::late })
        for (auto [phase, block] : { std::pair (Phase::connect, -1), { Phase::erase, -1 }, { Phase::block, 0 },
                                     { Phase::block, 1 }, { Phase::block, blocks - 1 }, { Phase::reset, -1 } })
            cases.push_back ({ phase, block, trouble });
    cases.push_back ({ Phase::block, 1, Trouble::portsGone });     // gone after the first block

    for (const auto& c : cases)
    {
        const auto name = juce::String ("phase ") + juce::String ((int) c.phase) + " block " + juce::String (c.block)
                        + " trouble " + juce::String ((int) c.trouble);
        SCOPED_TRACE (name.toStdString());

        VirtualClockUpload u;
        // A block waits 210 polls, 6930 ms, and the other phases 180 polls, 5940 ms.
        const int phasePolls = c.phase == Phase::block ? blockPolls : answerPolls;

        // For a wait of 180 polls the delay is 179 * 33 + 1 = 5908 ms. Poll 179 ends at 5907, just
        // too early, and poll 180 at 5940 brings the answer. One poll fewer in the handler would
        // make these cases fail.
        if (c.trouble == Trouble::late)     // due in the last poll of the wait
            u.bootloader.setAnswerDelay (c.phase, (phasePolls - 1) * pollMs + 1, c.block);
        else if (c.trouble == Trouble::portsGone)     // once the blocks before have been acknowledged
            u.owner.onProgress = [&u, &c] (int value) { if (value == c.block * 512) u.host.detach (u.bootloader); };
        else
            u.bootloader.setFault (c.phase, c.trouble == Trouble::silent ? Fault::silent : Fault::error, c.block);

        const auto result = u.handler->uploadFirmware();
        const auto received = u.bootloader.getReceived();

        // Success only when every frame was acknowledged.
        const bool everyFrameAcknowledged = c.trouble == Trouble::late;
        // A reset that is not acknowledged counts as a failure too, although its text says that
        // the firmware has been upgraded. Callers must not take that text for success.
        EXPECT_EQ (result.wasOk(), everyFrameAcknowledged) << result.getErrorMessage();

        if (everyFrameAcknowledged)
        {
            EXPECT_TRUE (u.bootloader.imageEquals (u.image));
            EXPECT_EQ (received.resets, 1);
        }
        else
        {
            const juce::String expectedText = c.phase == Phase::connect ? "Could not connect to hardware"
                                            : c.phase == Phase::erase   ? "Could not erase existing firmware"
                                            : c.phase == Phase::block   ? blockText
                                            : powerOffText;
            EXPECT_EQ (result.getErrorMessage(), expectedText
                       + (c.trouble == Trouble::portsGone ? "\n" + portWentAwayText (upgradePortName) : juce::String()));

            // Nothing is sent after the phase that failed.
            EXPECT_EQ (received.connects, 1);
            EXPECT_EQ (received.erases, c.phase == Phase::connect ? 0 : 1);
            // A block that is left unanswered or answered with an error has still been received:
            // trouble at block 1 gives two block numbers. With the ports gone, block 1 never
            // arrives and only one is counted.
            const int blocksReceived = c.phase == Phase::block ? c.block + (c.trouble == Trouble::portsGone ? 0 : 1)
                                     : c.phase == Phase::reset ? blocks : 0;
            EXPECT_EQ (received.blockNumbers.size(), blocksReceived);
            EXPECT_EQ (received.resets, c.phase == Phase::reset ? 1 : 0);
        }

        // The array is indexed by the value of Phase, so its order must follow the enumerators:
        // connect, erase, block, reset.
        const char* statusOfPhase[] = { "Connecting...", "Erasing...", "Installing...", "Resetting..." };
        EXPECT_EQ (u.owner.statuses[u.owner.statuses.size() - 1], juce::String (everyFrameAcknowledged ? "Resetting..." : statusOfPhase[(int) c.phase]));

        // The run is over within the waits of the phases it went through plus one second; a silent or
        // wrong answer, and a late one, take the whole wait of their phase, except an error at the reset.
        const int phasesBefore = c.phase == Phase::connect ? 0
                               : c.phase == Phase::erase   ? answerPolls
                               : c.phase == Phase::block   ? 2 * answerPolls + c.block * blockPolls
                               : 2 * answerPolls + blocks * blockPolls;
        // Only a late answer lets later phases run. For a late block 1 there are 570 polls before,
        // 210 of its own and 210 + 180 = 390 after, together 1170 polls or 38610 ms, so the bound
        // is 39610 ms.
        const int phasesAfter = ! everyFrameAcknowledged ? 0
                              : c.phase == Phase::reset  ? 0
                              : c.phase == Phase::block  ? (blocks - 1 - c.block) * blockPolls + answerPolls
                              : c.phase == Phase::erase  ? blocks * blockPolls + answerPolls
                              : answerPolls + blocks * blockPolls + answerPolls;
        const auto elapsed = (int) u.now;

        EXPECT_LE (elapsed, (phasesBefore + phasePolls + phasesAfter) * pollMs + 1000);

        // An error at the reset ends its wait early, so the time stays below the sum of all waits.
        // In the other cases at least the whole wait of the troubled phase must have passed.
        if (c.phase == Phase::reset && c.trouble == Trouble::error)
            EXPECT_LT (elapsed, (phasesBefore + phasePolls) * pollMs);
        else
            EXPECT_GE (elapsed, phasePolls * pollMs);
    }
}

TEST (MidiInputHandler, pacesEverySecondMessageOnWindows10AndLaterOnly)
{
    using OS = juce::SystemStats;
    struct Case { OS::OperatingSystemType type; bool paced; };
    // The plain Windows value, which names no release, is not paced, and neither are the older
    // releases.
    constexpr Case cases[] = {
        { OS::Windows10, true }, { OS::Windows11, true }, { OS::Windows8_1, false }, { OS::WinXP, false },
        { OS::Windows, false }, { OS::Linux, false }, { OS::MacOS_13, false }, { OS::UnknownOS, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (uploadPacingApplies (c.type), c.paced) << std::hex << c.type;

    // A 1 ms pause after every second message: a one-block upload (581 messages) spends at least 0.28 s sending.
    auto options = quickOptions();
    // Pacing is switched on by the option and not by the system's type, so this part tests it on
    // any platform.
    options.paceMessages = true;
    UploadFixture f ("Zentrola Pro X", options);
    const auto image = patternImage (512);
    f.load (image);

    const auto result = f.handler.uploadFirmware();
    EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_TRUE (f.bootloader.imageEquals (image));
    // 581 messages contain 290 full pairs, so the pauses alone come to 0.29 s; the bound sits just
    // below. There is no upper bound, as a sleep may last longer than asked.
    EXPECT_GE (f.handler.getStatistics().sendSeconds, 0.28);
}

// The first data byte tells the phase: 0x7F connect, 0x00 erase, 0x01 block, 0x02 reset. With 0x01
// the second byte matters as well, since 0x7F there means an error and not an acknowledged block.
// The block row has velocity 0, which MIDI commonly treats as a Note Off, so the handler must go
// by the status byte; the 0x8F row shows that a real Note Off does not count.
TEST (MidiInputHandler, recognisesOnlyNoteOnOnChannel16)
{
    struct Case { std::vector<juce::uint8> bytes; bool connect, erase, block, reset, error; };
    const Case cases[] =
    {
        { { 0x9F, 0x7F, 0x01 }, true,  false, false, false, false },
        { { 0x9F, 0x00, 0x05 }, false, true,  false, false, false },
        { { 0x9F, 0x01, 0x00 }, false, false, true,  false, false },
        { { 0x9F, 0x02, 0x01 }, false, false, false, true,  false },
        { { 0x9F, 0x01, 0x7F }, false, false, false, false, true },
        { { 0x9F, 0x03, 0x01 }, false, false, false, false, false },
        { { 0x9F, 0x05, 0x01 }, false, false, false, false, false },
        { { 0x9E, 0x01, 0x01 }, false, false, false, false, false },    // channel 15
        { { 0x90, 0x7F, 0x7F }, false, false, false, false, false },    // channel 1
        { { 0x8F, 0x01, 0x00 }, false, false, false, false, false },    // Note Off
        { { 0xBF, 0x01, 0x7F }, false, false, false, false, false },    // controller
        { { 0xF0, 0x9F, 0x01, 0xF7 }, false, false, false, false, false },
    };

    RecordingOwner owner (94);
    MidiInputHandler handler (owner, quickOptions());

    for (auto& c : cases)
    {
        // The flags stay set until they are cleared; without this the connect flag of the first
        // row would spoil the rows after it.
        handler.clearAcknowledgements();
        handler.handleIncomingMidiMessage (nullptr, juce::MidiMessage (c.bytes.data(), (int) c.bytes.size()));

        EXPECT_EQ (handler.isConnectAcknowledged(), c.connect);
        EXPECT_EQ (handler.isEraseAcknowledged(), c.erase);
        EXPECT_EQ (handler.isBlockAcknowledged(), c.block);
        EXPECT_EQ (handler.isResetAcknowledged(), c.reset);
        EXPECT_EQ (handler.hasDeviceReportedError(), c.error);
    }
}

// The note sent here would acknowledge the connect if its status byte were 0x9F instead of 0x9E.
// The upload has to use up its wait and fail just as it does with no answer.
TEST (MidiInputHandler, answersOnOtherChannelsDoNotCountDuringAnUpload)
{
    // A device that answers every frame on channel 15 is as good as a silent one.
    omro::VirtualMidiPorts host;
    omro::ScopedMidiPorts scoped (host);

    struct WrongChannelDevice final : public omro::VirtualDevice
    {
        juce::StringArray getOutputPortNames() const override { return { upgradePortName }; }
        juce::StringArray getInputPortNames() const override  { return { upgradePortName }; }
        void messageReceived (const juce::String&, const juce::MidiMessage&) override
        {
            // The 17th message completes the connect frame, so the answer comes when a proper
            // device would send its own.
            if (++count == 17)
                sendToComputer (upgradePortName, juce::MidiMessage (0x9E, 0x7F, 0x01));
        }
        int count = 0;
    } device;

    host.attach (device);
    omro::test::ScratchFolder folder;
    const auto file = folder.getChildFile ("image.bin");
    const auto image = patternImage (512);
    file.replaceWithData (image.getData(), image.getSize());

    RecordingOwner owner (94);
    MidiInputHandler handler (owner, quickOptions (10));
    handler.openPorts (upgradePortName);
    handler.loadFirmware (file);

    EXPECT_EQ (handler.uploadFirmware().getErrorMessage(), "Could not connect to hardware");
}

// The simulator is tested by itself, as the other tests rely on it. It must react to its own
// product's request only, swap its normal port for the upgrade port and answer a damaged frame
// with an error instead of an acknowledgement.
TEST (SimulatedBootloader, entersUpgradeModeOnItsOwnRequestAndRefusesBadFrames)
{
    omro::VirtualMidiPorts host;
    omro::ScopedMidiPorts scoped (host);
    SimulatedBootloader bootloader ("Tas Trel 3");
    host.attach (bootloader);

    EXPECT_EQ (host.getOutputNames(), juce::StringArray ({ "Tas Trel 3" }));

    auto output = omro::openOutputByName (host, "Tas Trel 3");
    ASSERT_NE (output, nullptr);
    output->sendMessageNow (buildUpgradeRequest (94, 9));      // another product's request
    EXPECT_FALSE (bootloader.isInUpgradeMode());
    output->sendMessageNow (buildUpgradeRequest (101, 8));
    EXPECT_TRUE (bootloader.isInUpgradeMode());
    EXPECT_EQ (host.getOutputNames(), juce::StringArray ({ upgradePortName }));
    EXPECT_EQ (host.getInputNames(), juce::StringArray ({ upgradePortName }));

    // This handler uploads nothing; it only listens on the upgrade port, and its flags show what
    // the device answered.
    RecordingOwner owner (101);
    MidiInputHandler handler (owner, quickOptions());
    handler.openPorts (upgradePortName);
    auto upgradeOutput = omro::openOutputByName (host, upgradePortName);
    ASSERT_NE (upgradeOutput, nullptr);

    auto frame = makeConnectFrame();
    // Changing a single bit in the last byte is enough for the device to refuse the frame.
    frame.back() ^= 0x01;
    for (auto b : frame)
        upgradeOutput->sendMessageNow (encodeWireByte (b));
    // The answer travels back through the virtual port, so the flags may be read only after it has
    // been delivered.
    host.waitUntilDelivered();

    EXPECT_TRUE (handler.hasDeviceReportedError());
    EXPECT_FALSE (handler.isConnectAcknowledged());
    EXPECT_EQ (bootloader.getReceived().badFrames, 1);
}
