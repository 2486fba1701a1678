/*
 * Plays the device end of a firmware upgrade. Outside upgrade mode, messageReceived looks only for
 * the product's upgrade request; in upgrade mode it decodes each message to a byte, receiveByte
 * gathers bytes into a frame, frameComplete checks and carries out the command, and answer sends
 * the reply or holds it back. Faults and delays set beforehand alter those replies. One lock
 * guards the shared state: the private steps rely on messageReceived holding it, and the clock and
 * sendToComputer are called with it held.
 */
#include "simulation/SimulatedBootloader.h"
#include "simulation/DelayedAnswers.h"
#include "firmware/UpgradePorts.h"

namespace vexlar
{

namespace
{
    constexpr juce::uint8 answerVelocity = 0x01;
    constexpr juce::uint8 errorVelocity = 0x7F;

    // Picks the phase whose delay applies when a frame is refused before its command is carried
    // out; whatever is not erase, block or reset counts as connect.
    SimulatedBootloader::Phase phaseOf (FrameCommand command)
    {
        switch (command)
        {
            case FrameCommand::erase:   return SimulatedBootloader::Phase::erase;
            case FrameCommand::block:   return SimulatedBootloader::Phase::block;
            case FrameCommand::reset:   return SimulatedBootloader::Phase::reset;
            case FrameCommand::connect: break;
        }

        return SimulatedBootloader::Phase::connect;
    }

    bool sameBytes (const juce::MidiMessage& a, const juce::MidiMessage& b)
    {
        return a.getRawDataSize() == b.getRawDataSize()
            && std::memcmp (a.getRawData(), b.getRawData(), (size_t) a.getRawDataSize()) == 0;
    }
}

SimulatedBootloader::SimulatedBootloader (const juce::String& portName, bool startInUpgradeMode)
    : SimulatedBootloader (portName, identifyProduct (portName), startInUpgradeMode)
{
}

SimulatedBootloader::SimulatedBootloader (const juce::String& portName, ProductCode product, bool startInUpgradeMode)
    : productPortName (portName),
      productCode (product),
      upgradeMode (startInUpgradeMode)
{
    // The code decides which upgrade request and which erase parameter are accepted, so it must be
    // a known one; this is checked in debug builds only.
    jassert (isIdentified (productCode));
}

SimulatedBootloader::~SimulatedBootloader()
{
    detachFromHost();
    // The sender was given a reference to this object, so it goes here, while all the other
    // members still exist.
    delayedAnswers.reset();
}

juce::StringArray SimulatedBootloader::getOutputPortNames() const
{
    const juce::ScopedLock sl (lock);
    return { upgradeMode ? juce::String (upgradePortName) : productPortName };
}

juce::StringArray SimulatedBootloader::getInputPortNames() const
{
    return getOutputPortNames();
}

bool SimulatedBootloader::isInUpgradeMode() const
{
    const juce::ScopedLock sl (lock);
    return upgradeMode;
}

void SimulatedBootloader::setFault (Phase phase, Fault fault, int blockNumber)
{
    const juce::ScopedLock sl (lock);
    // Settings add up and faultFor takes the first that matches, so an earlier fault for the same
    // phase and block wins until clearFaults.
    faults.add ({ phase, fault, blockNumber });
}

void SimulatedBootloader::clearFaults()
{
    const juce::ScopedLock sl (lock);
    faults.clear();
}

void SimulatedBootloader::setAnswerDelay (Phase phase, int milliseconds, int blockNumber)
{
    const juce::ScopedLock sl (lock);
    // Each phase has one setting, so a later call replaces the earlier one, its block number
    // included; a negative delay counts as 0.
    answerDelays[(int) phase] = { juce::jmax (0, milliseconds), blockNumber };

    // The sender is made on the first real delay and then kept; with a clock set, heldAnswers does
    // its work.
    if (milliseconds > 0 && delayedAnswers == nullptr && clock == nullptr)
    {
        delayedAnswers = std::make_unique<DelayedAnswers> (*this);
    }
}

void SimulatedBootloader::setAnswerDelay (int milliseconds)
{
    for (auto phase : { Phase::connect, Phase::erase, Phase::block, Phase::reset })
        setAnswerDelay (phase, milliseconds);
}

void SimulatedBootloader::setClock (std::function<juce::uint32()> newClock)
{
    const juce::ScopedLock sl (lock);
    clock = std::move (newClock);
}

void SimulatedBootloader::sendDueAnswers()
{
    const juce::ScopedLock sl (lock);

    if (clock == nullptr)
        return;

    const auto now = clock();

    // The queue is in due order, so the first answer not yet due ends the search. One due at 150
    // goes out when the clock reads 150, not at 149.
    while (! heldAnswers.empty() && heldAnswers.front().first <= now)
    {
        sendToComputer (upgradePortName, heldAnswers.front().second);
        heldAnswers.pop_front();
    }
}

juce::MemoryBlock SimulatedBootloader::getImage() const
{
    const juce::ScopedLock sl (lock);
    return image;
}

bool SimulatedBootloader::imageEquals (const juce::MemoryBlock& expected) const
{
    const juce::ScopedLock sl (lock);
    const auto size = expected.getSize();
    // Rounds up to whole blocks: 1000 bytes need (1000 + 511) / 512 = 2 blocks, so the image must
    // hold 1024 bytes, the last 24 of them zero. An empty expected image never matches.
    const auto blocks = (size + blockDataSize - 1) / blockDataSize;

    if (size == 0 || image.getSize() != blocks * blockDataSize)
        return false;

    if (std::memcmp (image.getData(), expected.getData(), size) != 0)
        return false;

    auto* bytes = static_cast<const juce::uint8*> (image.getData());
    return std::all_of (bytes + size, bytes + image.getSize(), [] (juce::uint8 b) { return b == 0; });
}

SimulatedBootloader::Received SimulatedBootloader::getReceived() const
{
    const juce::ScopedLock sl (lock);
    return received;
}

void SimulatedBootloader::messageReceived (const juce::String&, const juce::MidiMessage& message)
{
    const juce::ScopedLock sl (lock);

    if (! upgradeMode)
    {
        if (! message.isSysEx())
            return;

        // Products 101 to 104 accept the request built with 8 as well as the one built with 9; the
        // others accept only the latter.
        const bool shortRequestToo = productCode >= 101 && productCode <= 104;

        if (sameBytes (message, buildUpgradeRequest (productCode, 9))
             || (shortRequestToo && sameBytes (message, buildUpgradeRequest (productCode, 8))))
        {
            ++received.upgradeRequests;
            upgradeMode = true;
            // Frame gathering starts empty on entering upgrade mode.
            pending.clear();
        }

        return;
    }

    juce::uint8 byte = 0;

    if (decodeWireByte (message, byte))
        receiveByte (byte);
}

// Gives -1 while the command byte is still to come, 0 for an unknown command, otherwise the length
// of the whole frame.
int SimulatedBootloader::expectedFrameSize() const
{
    if (pending.size() <= (size_t) frameHeaderSize)
        return -1;

    switch ((FrameCommand) pending[(size_t) frameHeaderSize])
    {
        case FrameCommand::connect:
        case FrameCommand::erase:
        case FrameCommand::reset:   return shortFrameSize;
        case FrameCommand::block:   return blockFrameSize;
    }

    return 0;
}

void SimulatedBootloader::receiveByte (juce::uint8 byte)
{
    pending.push_back (byte);

    // Bytes that cannot begin a frame are dropped until the header lines up again.
    if (pending.size() <= (size_t) frameHeaderSize)
    {
        const auto header = makeConnectFrame();

        // Dropping one byte at a time keeps a header that starts inside a false one: for a header
        // A B, the bytes A A B leave A B. Past this stage the header is known to match.
        while (! pending.empty() && ! std::equal (pending.begin(), pending.end(), header.begin()))
            pending.erase (pending.begin());

        return;
    }

    const auto size = expectedFrameSize();

    if (size == 0)
    {
        ++received.badFrames;
        // An unknown command is refused under its own byte as the note, with the delay of the
        // connect phase; the search for a header then starts afresh.
        answer (Phase::connect, pending[(size_t) frameHeaderSize], Fault::error);
        pending.clear();
        return;
    }

    if ((int) pending.size() == size)
    {
        frameComplete();
        pending.clear();
    }
}

SimulatedBootloader::Fault SimulatedBootloader::faultFor (Phase phase, int blockNumber) const
{
    // The block number counts only in the block phase; a negative one in the setting matches every
    // block.
    for (auto& f : faults)
        if (f.phase == phase && (phase != Phase::block || f.blockNumber < 0 || f.blockNumber == blockNumber))
            return f.fault;

    return Fault::none;
}

void SimulatedBootloader::frameComplete()
{
    const auto command = (FrameCommand) pending[(size_t) frameHeaderSize];
    const auto parameter = pending[(size_t) frameHeaderSize + 1];
    const auto commandNote = (juce::uint8) command;

    // The last byte is the checksum of all those before it. A mismatch is refused before the
    // command is counted or any set fault is looked up.
    if (frameChecksum (pending.data(), pending.size() - 1) != pending.back())
    {
        ++received.badFrames;
        answer (phaseOf (command), commandNote, Fault::error);
        return;
    }

    switch (command)
    {
        case FrameCommand::connect:
        {
            ++received.connects;
            answer (Phase::connect, commandNote, faultFor (Phase::connect, -1));
            break;
        }

        case FrameCommand::erase:
        {
            received.eraseParameters.add (parameter);

            if (parameter != eraseParameter (productCode))
            {
                ++received.badFrames;
                answer (Phase::erase, commandNote, Fault::error);
                break;
            }

            ++received.erases;
            const auto fault = faultFor (Phase::erase, -1);

            // An erase made to fail or stay silent leaves the image and the expected block number
            // as they were, though it is still counted.
            if (fault == Fault::none)
            {
                image.reset();
                nextBlock = 0;
            }

            answer (Phase::erase, commandNote, fault);
            break;
        }

        case FrameCommand::block:
        {
            received.blockNumbers.add (parameter);

            // The number is compared as one byte, so block 256 is expected as 0. An accepted block
            // sent again is refused, while one that met a fault is still the expected one.
            if (parameter != (juce::uint8) nextBlock || pending[(size_t) frameHeaderSize + 2] != 0x00)
            {
                ++received.badFrames;
                answer (Phase::block, commandNote, Fault::error);
                break;
            }

            const auto fault = faultFor (Phase::block, parameter);

            if (fault == Fault::none)
            {
                // The data follows the command, the block number and the zero byte, hence the
                // offset of 3.
                image.append (pending.data() + frameHeaderSize + 3, (size_t) blockDataSize);
                ++nextBlock;
            }

            answer (Phase::block, commandNote, fault, parameter);
            break;
        }

        case FrameCommand::reset:
        {
            ++received.resets;
            const auto fault = faultFor (Phase::reset, -1);
            // Answered before the mode changes, so an undelayed reply leaves while the upgrade
            // port is still the one on show. After a fault the device stays in upgrade mode.
            answer (Phase::reset, commandNote, fault);

            if (fault == Fault::none)
                upgradeMode = false;

            break;
        }
    }
}

void SimulatedBootloader::answer (Phase phase, juce::uint8 note, Fault fault, int blockNumber)
{
    if (fault == Fault::silent)
        return;

    const juce::MidiMessage message (0x9F, note, fault == Fault::error ? errorVelocity : answerVelocity);
    const auto& setting = answerDelays[(int) phase];
    // A refused block is answered without its number, so only a delay set for every block holds it
    // back.
    const auto delay = setting.blockNumber < 0 || setting.blockNumber == blockNumber ? setting.milliseconds : 0;

    if (delay > 0 && clock != nullptr)
    {
        const auto due = clock() + (juce::uint32) delay;
        // Inserting before the first later time keeps answers due together in the order they were
        // made: with 150 and 200 held, a new 150 goes between them.
        auto position = std::find_if (heldAnswers.begin(), heldAnswers.end(), [due] (auto& held) { return held.first > due; });
        heldAnswers.insert (position, { due, message });
    }
    else if (delay > 0 && delayedAnswers != nullptr)
    {
        delayedAnswers->push (juce::Time::getMillisecondCounter() + (juce::uint32) delay, message);
    }
    else
    {
        sendToComputer (upgradePortName, message);
    }
}

} // namespace vexlar
