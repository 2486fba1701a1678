/*
 * Plays the device in a firmware upload, with the fuzz input as its script. The handler's poll
 * hook stands where waiting would be: it takes bytes from the input and passes them to the
 * handler's MIDI callback as answers. In the other direction, the handler's messages are decoded
 * and gathered into frames, which answers may mark as acknowledged. After the upload, a success is
 * checked against those frames and a failure against the known texts. Ports must be in place
 * before the handler opens them, and the image loaded before the upload starts.
 */
#include "FuzzTargets.h"
#include "firmware/MidiInputHandler.h"
#include "firmware/UpgradePorts.h"

namespace omro::fuzz
{

namespace
{
    using vexlar::Frame;

    // The device's side of the upgrade-mode ports: it splits what the handler sends into frames and hands
    // the handler's callback the messages the fuzz input makes up.
    class DevicePorts final : public MidiPorts
    {
    public:
        struct SentFrame
        {
            Frame bytes;
            bool acknowledged = false;
        };

        juce::StringArray getOutputNames() override     { return { vexlar::upgradePortName }; }
        juce::StringArray getInputNames() override      { return { vexlar::upgradePortName }; }

        std::unique_ptr<MidiOutputPort> openOutput (int) override
        {
            return std::make_unique<Output> (*this);
        }

        // Keeps a bare pointer to the handler's callback; answers are sent from the poll hook,
        // while the handler is alive.
        std::unique_ptr<MidiInputPort> openInput (int, juce::MidiInputCallback& c) override
        {
            callback = &c;
            return std::make_unique<Input>();
        }

        // Each message carries one wire byte. A byte that follows a complete frame opens a new
        // one, so frames need no separator, but a wrong length in isComplete would shift the
        // frames after it.
        void received (const juce::MidiMessage& m)
        {
            juce::uint8 byte = 0;
            check (vexlar::decodeWireByte (m, byte), "the handler sent a message that is not a wire byte");

            if (frames.empty() || isComplete (frames.back().bytes))
                frames.push_back ({});

            frames.back().bytes.push_back (byte);
        }

        // The device answers: an answer acknowledges the last frame when it is the frame's command note.
        void answer (const juce::uint8* raw)
        {
            const juce::MidiMessage m (raw, 3);

            // The status must be 0x9F, the note must equal the command byte that follows the
            // header, and a velocity of 0x7F does not count. The mark is set before the callback
            // runs, so it goes to the frame that was last when the answer came.
            if (! frames.empty() && isComplete (frames.back().bytes) && raw[0] == 0x9F && raw[2] != 0x7F
                 && raw[1] == frames.back().bytes[(size_t) vexlar::frameHeaderSize])
                frames.back().acknowledged = true;

            check (callback != nullptr, "an answer came before the input port was opened");
            callback->handleIncomingMidiMessage (nullptr, m);
        }

        // The command byte sits just after the header, so a frame no longer than its header cannot
        // be judged yet. That byte then selects the block length or the short length.
        static bool isComplete (const Frame& f)
        {
            if (f.size() <= (size_t) vexlar::frameHeaderSize)
                return false;

            const auto length = f[(size_t) vexlar::frameHeaderSize] == (juce::uint8) vexlar::FrameCommand::block
                                  ? (size_t) vexlar::blockFrameSize : (size_t) vexlar::shortFrameSize;
            return f.size() >= length;
        }

        std::vector<SentFrame> frames;

    private:
        struct Output final : public MidiOutputPort
        {
            explicit Output (DevicePorts& p) : ports (p) {}
            juce::String getName() const override                        { return vexlar::upgradePortName; }
            void sendMessageNow (const juce::MidiMessage& m) override     { ports.received (m); }
            // Unpacks the buffer so that both ways of sending end in received, one message at a
            // time.
            void sendBlockOfMessagesNow (const juce::MidiBuffer& b) override
            {
                for (const auto meta : b)
                    ports.received (meta.getMessage());
            }

            // A reference, so the DevicePorts object has to outlive the outputs it hands out.
            DevicePorts& ports;
        };

        // Starting and stopping do nothing here, because answers go straight to the stored
        // callback and not through this port.
        struct Input final : public MidiInputPort
        {
            juce::String getName() const override   { return vexlar::upgradePortName; }
            void start() override                   {}
            void stop() override                    {}
        };

        juce::MidiInputCallback* callback = nullptr;
    };

    struct QuietOwner final : public vexlar::UploadOwner
    {
        // Must agree with the 94 given to eraseParameter in isWholeUpload, or the expected erase
        // frame would differ.
        vexlar::ProductCode getProductCode() const override  { return 94; }
        void setUploadProgress (int, int) override           {}
        void setStatusText (const juce::String&) override    {}
    };

    // The frames a successful upload of this image must have sent: connect, erase, the blocks, reset.
    bool isWholeUpload (const std::vector<DevicePorts::SentFrame>& frames, const juce::MemoryBlock& image)
    {
        // Rounds up: one byte beyond a whole number of blocks adds a further block.
        const auto blocks = (image.getSize() + vexlar::blockDataSize - 1) / vexlar::blockDataSize;

        // The count is tested first, which makes the fixed indexes safe to read. A three-block
        // image needs six frames: connect at 0, erase at 1, blocks at 2 to 4 and reset at 5.
        if (frames.size() != blocks + 3 || frames[0].bytes != vexlar::makeConnectFrame()
             || frames[1].bytes != vexlar::makeEraseFrame (vexlar::eraseParameter (94))
             || frames.back().bytes != vexlar::makeResetFrame())
            return false;

        for (size_t b = 0; b < blocks; ++b)
        {
            // Zeroed afresh for each block, so a short last block is expected to be padded with
            // zeros.
            juce::uint8 data[vexlar::blockDataSize] = {};
            const auto offset = b * vexlar::blockDataSize;
            image.copyTo (data, (int) offset, juce::jmin ((size_t) vexlar::blockDataSize, image.getSize() - offset));

            if (frames[b + 2].bytes != vexlar::makeBlockFrame ((juce::uint8) b, data))
                return false;
        }

        return true;
    }
}

void uploadAnswers (const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return;

    // Static, so one file name serves the whole process and the file is deleted at exit.
    static const struct ScratchImage
    {
        ~ScratchImage() { file.deleteFile(); }
        juce::File file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getNonexistentChildFile ("omro-fuzz-image", ".bin", false);
    } scratch;
    const auto& imageFile = scratch.file;

    // 500 to 2030 bytes: a size the upload refuses, and images of one to four blocks.
    juce::MemoryBlock image ((size_t) 500 + (size_t) data[0] * 6);

    // Bytes run 3, 10, 17 and so on, wrapping at 256. They depend on position alone, so two images
    // of equal size are identical.
    for (size_t i = 0; i < image.getSize(); ++i)
        static_cast<juce::uint8*> (image.getData())[i] = (juce::uint8) (i * 7 + 3);

    // Size alone therefore tells whether the file on disk is current, which saves a write when
    // successive inputs choose the same size.
    static size_t writtenSize = 0;

    if (writtenSize != image.getSize())
    {
        check (imageFile.replaceWithData (image.getData(), image.getSize()), "the image could not be written");
        writtenSize = image.getSize();
    }

    // Declared ahead of the handler so that it is destroyed after it; the handler's ports refer
    // back to this object.
    DevicePorts ports;
    const ScopedMidiPorts inPlace (ports);
    // Byte 0 has already chosen the image size.
    size_t next = 1;

    // Each poll takes one byte: its low two bits are how many three-byte messages the device sends now.
    // Fewer polls per wait than the product's 180 + 30: the waits work alike, and a silent device costs less.
    vexlar::UploadOptions options;
    options.paceMessages = false;
    options.acknowledgementPolls = 12;
    options.extraBlockPolls = 3;
    // Captures by reference and runs inside uploadFirmware. Once the input is used up the device
    // stays silent, and the poll limits above end the waits.
    options.poll = [&] (int)
    {
        if (next >= size)
            return;

        const auto count = data[next++] & 3;

        // A count byte of 0x06 gives 2, so the next six bytes become two messages. A tail shorter
        // than three bytes is not sent, which keeps the read inside the input.
        for (int i = 0; i < count && next + 3 <= size; ++i, next += 3)
            ports.answer (data + next);
    };

    QuietOwner owner;
    vexlar::MidiInputHandler handler (owner, options);
    handler.openPorts (vexlar::upgradePortName);
    handler.loadFirmware (imageFile);
    check (handler.getImageSize() == image.getSize(), "the image was not read whole");

    const auto result = handler.uploadFirmware();
    handler.closePorts();

    if (result.wasOk())
    {
        check (isWholeUpload (ports.frames, image), "a successful upload did not send the whole image");

        // Covers the connect, erase and reset frames as well as the blocks.
        for (auto& f : ports.frames)
            check (f.acknowledged, "an upload succeeded with a frame that was never acknowledged");
    }
    else
    {
        static const juce::StringArray failures {
            "Wrong file or cannot find this file!", "Could not connect to hardware", "Could not erase existing firmware",
            "Could not write new firmware",
            "Your firmware has been upgraded! Power off your unit and wait for 5 seconds, then turn back on for changes to take effect" };
        // Compares whole strings, case included, so rewording a failure in the handler means
        // changing this list too.
        check (failures.contains (result.getErrorMessage()), "an upload failed with an unknown text");
    }
}

} // namespace omro::fuzz
