#include "firmware/MidiInputHandler.h"
#include "model/RegularFileRead.h"
#include <juce_events/juce_events.h>

namespace vexlar
{

const char* const stoppedUploadText = "The firmware upgrade was stopped before it ended";
const char* const wrongImageText = "Wrong file or cannot find this file!";

juce::String portWentAwayText (const juce::String& portName)
{
    return "The port \"" + portName + "\" went away during the upload.";
}

bool uploadPacingApplies (juce::SystemStats::OperatingSystemType type)
{
    return (type & juce::SystemStats::Windows) != 0 && type >= juce::SystemStats::Windows10;
}

bool uploadPacingApplies()
{
    return uploadPacingApplies (juce::SystemStats::getOperatingSystemType());
}

MidiInputHandler::MidiInputHandler (UploadOwner& ownerToUse, UploadOptions optionsToUse)
    : owner (ownerToUse),
      options (optionsToUse),
      productCode (ownerToUse.getProductCode())
{
}

MidiInputHandler::~MidiInputHandler()
{
    closePorts();
}

void MidiInputHandler::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    if (message.getRawDataSize() < 3)
        return;

    auto* raw = message.getRawData();

    if (raw[0] != 0x9F)
        return;

    if (raw[2] == 0x7F)
    {
        deviceReportedError = true;
        return;
    }

    switch (raw[1])
    {
        case 0x7F:  connectAcknowledged = true; break;
        case 0x00:  eraseAcknowledged = true; break;
        case 0x01:  blockAcknowledged = true; break;
        case 0x02:  resetAcknowledged = true; break;
        case 0x03:  note3Received = true; break;
        default:    break;
    }
}

void MidiInputHandler::handlePartialSysexMessage (juce::MidiInput*, const juce::uint8*, int, double)
{
}

void MidiInputHandler::openPorts (const juce::String& name)
{
    closePorts();

    portName = name;
    auto& ports = omro::MidiPorts::current();
    input = omro::openInputByName (ports, portName, *this);
    output = omro::openOutputByName (ports, portName);

    if (input != nullptr)
        input->start();
}

void MidiInputHandler::closePorts()
{
    if (input != nullptr)
        input->stop();

    input.reset();
    output.reset();
}

bool MidiInputHandler::portsOpen() const
{
    return input != nullptr && output != nullptr;
}

void MidiInputHandler::loadFirmware (const juce::File& file)
{
    image.reset();
    imageSize = 0;
    imageRead = false;
    imageFile = file;

    // Only a regular file, and no more of it than one byte past the largest image, so that a FIFO or a
    // device never holds the wizard and a longer file is still refused by its size.
    juce::MemoryBlock contents;

    if (! omro::readRegularFile (file, (size_t) maximumImageSize + 1, contents))
        return;

    image.setSize (contents.getSize() + 1, true);
    image.copyFrom (contents.getData(), 0, contents.getSize());
    imageSize = (juce::uint32) contents.getSize();
    imageRead = true;
}

juce::Result MidiInputHandler::checkImage (const juce::String& shownName) const
{
    juce::String rule;

    if (! imageRead)
    {
        rule = shownName + (imageFile.isDirectory() ? " is a folder."
                            : ! imageFile.exists() ? " does not exist."
                            : " cannot be read as a file.");
    }
    else if (imageSize < (juce::uint32) minimumImageSize || imageSize > (juce::uint32) maximumImageSize)
    {
        // No more than one byte past the largest image is read.
        const auto size = imageSize > (juce::uint32) maximumImageSize ? "more than " + juce::String (maximumImageSize) + " bytes"
                                                                      : juce::String (imageSize) + (imageSize == 1 ? " byte" : " bytes");
        rule = shownName + " has " + size + "; a firmware image has " + juce::String (minimumImageSize)
               + " to " + juce::String (maximumImageSize) + " bytes.";
    }
    else
    {
        return juce::Result::ok();
    }

    return juce::Result::fail (juce::String (wrongImageText) + "\n" + rule);
}

void MidiInputHandler::clearAcknowledgements()
{
    resetAcknowledged = false;
    blockAcknowledged = false;
    eraseAcknowledged = false;
    connectAcknowledged = false;
    deviceReportedError = false;
    reserved = false;
    note3Received = false;
}

juce::Result MidiInputHandler::failAfterClearing (const juce::String& text)
{
    clearAcknowledgements();
    return juce::Result::fail (text);
}

void MidiInputHandler::sendFrame (const Frame& frame)
{
    const auto start = juce::Time::getHighResolutionTicks();

    for (auto byte : frame)
    {
        output->sendMessageNow (encodeWireByte (byte));
        ++statistics.messagesSent;

        if (options.paceMessages && ++pacingCounter >= 2)
        {
            juce::Thread::sleep (1);
            ++statistics.pacingPauses;
            pacingCounter = 0;
        }
    }

    statistics.sendSeconds += juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start);
}

void MidiInputHandler::poll()
{
    ++statistics.polls;

    if (options.poll != nullptr)
    {
        options.poll (options.pollMilliseconds);
        return;
    }

    const auto end = juce::Time::getMillisecondCounterHiRes() + options.pollMilliseconds;
    juce::MessageManager::getInstance()->runDispatchLoopUntil (options.pollMilliseconds);

    // Once a quit message has arrived the event loop returns at once, and the wall clock it measures by
    // may jump: the slice is waited out here, so that no wait of the upload ends early because the
    // application is quitting.
    for (auto now = juce::Time::getMillisecondCounterHiRes(); now < end; now = juce::Time::getMillisecondCounterHiRes())
        juce::Thread::sleep (juce::jmax (1, (int) (end - now)));
}

bool MidiInputHandler::portListed() const
{
    auto& ports = omro::MidiPorts::current();
    return ports.getInputNames().contains (portName) && ports.getOutputNames().contains (portName);
}

bool MidiInputHandler::waitFor (const std::atomic<bool>& flag, int maxPolls, bool watchPort, const std::atomic<bool>* stopWhenSet)
{
    // The stop is asked for first: an answer that came while the frame went out must not carry the
    // upload past a stop.
    for (int n = 0; ! (stopped || (stopped = owner.shouldStopUpload())) && ! flag.load() && n < maxPolls; ++n)
    {
        if (stopWhenSet != nullptr && stopWhenSet->load())
            break;

        if (watchPort && ! portWentAway && ! portListed())
            portWentAway = true;

        poll();
    }

    // A stopped upload goes no further, even when the answer came.
    return flag.load() && ! stopped;
}

juce::Result MidiInputHandler::failAfterWait (const juce::String& text)
{
    return failAfterClearing (stopped ? juce::String (stoppedUploadText)
                              : portWentAway ? text + "\n" + portWentAwayText (portName)
                              : text);
}

juce::Result MidiInputHandler::uploadFirmware()
{
    if (input == nullptr)
        return juce::Result::fail ("No MIDI input device is open");

    if (output == nullptr)
        return juce::Result::fail ("No MIDI output device is open");

    if (checkImage (imageFile.getFileName()).failed())
        return failAfterClearing (wrongImageText);

    clearAcknowledgements();
    stopped = false;
    portWentAway = false;
    const int total = (int) imageSize + 3;

    // Connect.
    pacingCounter = 0;
    owner.setUploadProgress (0, total);
    owner.setStatusText ("Connecting...");
    sendFrame (makeConnectFrame());

    if (! waitFor (connectAcknowledged, options.acknowledgementPolls, true))
        return failAfterWait ("Could not connect to hardware");

    // Erase.
    pacingCounter = 0;
    owner.setUploadProgress (1, total);
    owner.setStatusText ("Erasing...");
    // An erase answer that came before the erase frame does not acknowledge it.
    eraseAcknowledged = false;
    sendFrame (makeEraseFrame (eraseParameter (productCode)));

    if (! waitFor (eraseAcknowledged, options.acknowledgementPolls, true))
        return failAfterWait ("Could not erase existing firmware");

    // Install: 512 bytes a block; a short last block is filled with 0x00.
    pacingCounter = 0;
    owner.setUploadProgress (2, total);
    owner.setStatusText ("Installing...");

    auto* bytes = static_cast<const juce::uint8*> (image.getData());
    juce::uint8 blockNumber = 0;
    juce::uint32 offset = 0;

    while (offset < imageSize)
    {
        juce::uint8 data[blockDataSize] = {};
        const auto count = juce::jmin ((juce::uint32) blockDataSize, imageSize - offset);
        std::copy (bytes + offset, bytes + offset + count, data);
        offset += (juce::uint32) blockDataSize;

        const auto frame = makeBlockFrame (blockNumber, data);
        ++blockNumber;

        blockAcknowledged = false;
        sendFrame (frame);

        if (! waitFor (blockAcknowledged, options.acknowledgementPolls, true)
             && ! waitFor (blockAcknowledged, options.extraBlockPolls, true))
            return failAfterWait ("Could not write new firmware");

        owner.setUploadProgress ((int) offset, total);
    }

    // Reset: a device may report an error instead of confirming it. Its port is not watched: a device
    // that resets leaves its upgrade port, and may do so before its answer is read.
    pacingCounter = 0;
    owner.setStatusText ("Resetting...");
    resetAcknowledged = false;
    sendFrame (makeResetFrame());
    waitFor (resetAcknowledged, options.acknowledgementPolls, false, &deviceReportedError);

    const bool confirmed = resetAcknowledged.load();
    clearAcknowledgements();

    if (confirmed)
        return juce::Result::ok();

    if (stopped)
        return juce::Result::fail (stoppedUploadText);

    return juce::Result::fail ("Your firmware has been upgraded! Power off your unit and wait for 5 seconds, "
                               "then turn back on for changes to take effect");
}

} // namespace vexlar
