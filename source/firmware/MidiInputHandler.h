#pragma once

#include "firmware/ProductCatalogue.h"
#include "firmware/FirmwareFrames.h"
#include "device/MidiPorts.h"
#include <atomic>
#include <functional>

namespace vexlar
{

// What an upload needs of whoever runs it (the wizard, or the command line).
class UploadOwner
{
public:
    virtual ~UploadOwner() = default;

    // The product the upgrade is for; the handler copies it once, when it is created.
    virtual ProductCode getProductCode() const = 0;

    virtual void setUploadProgress (int value, int total) = 0;
    virtual void setStatusText (const juce::String& text) = 0;

    // Asked as every wait begins and before each of its polls: true ends the upload with stoppedUploadText,
    // even when the answer is in already. Only an owner that was told to stop twice says so (the command
    // line's second interrupt); the wizard never does.
    virtual bool shouldStopUpload()                         { return false; }
};

// The failure text of an upload its owner stopped.
extern const char* const stoppedUploadText;

// The failure text of an image the upload cannot take (missing, unreadable or of a wrong size).
extern const char* const wrongImageText;

// The line a failed upload adds when its port went away while it ran (the device unplugged, or its
// power lost).
juce::String portWentAwayText (const juce::String& portName);

// Whether the upload pauses 1 ms after every second message: on Windows 10 and later only.
bool uploadPacingApplies (juce::SystemStats::OperatingSystemType type);
bool uploadPacingApplies();

// The waits of the upload. The defaults are the product's; tests shorten them.
struct UploadOptions
{
    int pollMilliseconds = 33;
    int acknowledgementPolls = 180;
    int extraBlockPolls = 30;               // a block's acknowledgement may take this many more polls
    bool paceMessages = uploadPacingApplies();

    // Runs one poll of the given length. None: the message thread's event loop, for that long in real time.
    // Tests put a virtual clock here.
    std::function<void (int milliseconds)> poll;
};

// Uploads a firmware image to a device in upgrade mode, over the upgrade-mode ports, and recognises the
// device's acknowledgements. The upload runs on the message thread and keeps the event loop running
// while it waits; the MIDI input thread only sets the acknowledgement flags.
class MidiInputHandler final : public juce::MidiInputCallback
{
public:
    explicit MidiInputHandler (UploadOwner& owner, UploadOptions options = {});
    ~MidiInputHandler() override;

    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;
    void handlePartialSysexMessage (juce::MidiInput* source, const juce::uint8* data, int numBytes, double timestamp) override;

    // Opens the input and the output port of exactly this name (either may stay closed).
    void openPorts (const juce::String& portName);
    void closePorts();
    bool portsOpen() const;

    // Reads the image; a file that cannot be read leaves an empty image, which the upload refuses.
    void loadFirmware (const juce::File& file);
    juce::File getFirmwareFile() const                  { return imageFile; }
    // Ok when the upload can take the image read last; otherwise wrongImageText, then a line with the
    // image's name as shown to the user and the rule it breaks. The upload refuses such an image.
    juce::Result checkImage (const juce::String& shownName) const;
    juce::uint32 getImageSize() const                   { return imageSize; }

    ProductCode getProductCode() const                  { return productCode; }

    void clearAcknowledgements();

    // Ok when the device confirmed the final reset; otherwise the text to show. The port is watched while
    // the upload waits for the connect, erase and block answers: one that went away meanwhile (even if it
    // came back) does not end the wait, as a device may come back in time, but the failure says so.
    juce::Result uploadFirmware();

    // Whether the port of the last upload went away while it waited (then it failed, saying so).
    bool didPortGoAway() const                          { return portWentAway; }

    bool isConnectAcknowledged() const                  { return connectAcknowledged.load(); }
    bool isEraseAcknowledged() const                    { return eraseAcknowledged.load(); }
    bool isBlockAcknowledged() const                    { return blockAcknowledged.load(); }
    bool isResetAcknowledged() const                    { return resetAcknowledged.load(); }
    bool hasDeviceReportedError() const                 { return deviceReportedError.load(); }

    // What the uploads so far cost: event-loop polls run, messages sent, the time spent sending (pacing
    // pauses included) and the 1 ms pacing pauses taken.
    struct Statistics
    {
        int polls = 0;
        int messagesSent = 0;
        double sendSeconds = 0.0;
        int pacingPauses = 0;
    };

    const Statistics& getStatistics() const             { return statistics; }

private:
    void sendFrame (const Frame& frame);
    void poll();
    bool waitFor (const std::atomic<bool>& flag, int maxPolls, bool watchPort, const std::atomic<bool>* stopWhenSet = nullptr);
    bool portListed() const;
    juce::Result failAfterWait (const juce::String& text);
    juce::Result failAfterClearing (const juce::String& text);

    UploadOwner& owner;
    const UploadOptions options;

    std::unique_ptr<omro::MidiInputPort> input;
    std::unique_ptr<omro::MidiOutputPort> output;
    juce::String portName;

    juce::File imageFile;
    juce::MemoryBlock image;            // the image and one 0x00 byte after it
    juce::uint32 imageSize = 0;
    bool imageRead = false;
    const ProductCode productCode;

    std::atomic<bool> resetAcknowledged { false };
    std::atomic<bool> blockAcknowledged { false };
    std::atomic<bool> eraseAcknowledged { false };
    std::atomic<bool> connectAcknowledged { false };
    std::atomic<bool> deviceReportedError { false };
    std::atomic<bool> reserved { false };
    std::atomic<bool> note3Received { false };

    int pacingCounter = 0;
    bool stopped = false;               // the owner asked to stop during this upload
    bool portWentAway = false;          // the port was not listed at a poll of this upload
    Statistics statistics;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiInputHandler)
};

} // namespace vexlar
