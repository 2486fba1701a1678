/*
 * Reads mapping transfers purely by position and records what is wrong with them instead of
 * rejecting them. messageReceived opens a transfer at the first opening message and hands that and
 * each following message to receive, which checks timing and form, stores the decoded controls and
 * ends the transfer at the closing message or the last position. touchMessages then turns the
 * latest transfer without problems into what a control would send, or uses the factory map if
 * there is none. Public methods take the lock themselves; receive runs under the one
 * messageReceived holds.
 */
#include "simulation/SimulatedSurface.h"
#include "device/MidiHex.h"
#include "model/ControlModes.h"

namespace omro
{

namespace
{
    // The stream as the surface reads it, by position (0-based):
    //   0-31 opening messages, 32 mode message,
    //   33-126 channel/type of buttons 1-94, 127-220 their values,
    //   221-238 channel/type of controls 95-112 (knobs, jog wheel, faders, master fader), 239-256 their values,
    //   257-258 channel/type of the pedals 113-114, 259-260 their values,
    //   261 closing message.
    struct Section
    {
        int firstPosition, firstId, count;
        bool isValue;
    };

    // The sections must follow each other without a gap from 33 to 260, because receive finds a
    // control by its position alone: 33 + 94 = 127, 127 + 94 = 221, and so on up to 259 + 2 = 261,
    // the closing position.
    constexpr Section controlSections[] { { 33, 1, 94, false },   { 127, 1, 94, true },
                                          { 221, 95, 18, false }, { 239, 95, 18, true },
                                          { 257, 113, 2, false }, { 259, 113, 2, true } };

    constexpr int modePosition = 32;
    constexpr int closingPosition = 261;

    bool takesButtonForm (int id)   { return (id >= 1 && id <= 94) || id == 113 || id == 114; }
    bool isFader (int id)           { return id >= 104 && id <= 112; }

    bool isClosingMessage (const juce::MidiMessage& m)
    {
        const auto* d = m.getRawData();
        // Status 9E occurs nowhere else in the stream, so this can be tested at any position
        // without mistaking data for the end.
        return m.getRawDataSize() == 3 && d[0] == 0x9e && d[1] == 0x7f && d[2] == 0x7f;
    }

    bool isFirstOpeningMessage (const juce::MidiMessage& m)
    {
        const auto* d = m.getRawData();
        // The same bytes are also valid inside a transfer, for instance as channel 1 with type
        // code 0, so this test may only be used between transfers.
        return m.getRawDataSize() == 3 && d[0] == 0x9f && d[1] == 0 && d[2] == 0;
    }

    // Only the mode message goes out at once; the surface needs a pause after every other message
    // before the closing one, so only the message right after the mode message may follow at once.
    bool needsPauseBefore (int position)
    {
        // Position 0 has no predecessor within the transfer. The mode message at 32 still needs
        // its pause; 33 does not, and 34 does again.
        return position >= 1 && position != modePosition + 1;
    }

    juce::String hexByte (int value)
    {
        return juce::String::toHexString (value & 0xff).paddedLeft ('0', 2).toUpperCase();
    }

    juce::String messageLabel (int position)
    {
        // Positions count from 0 but reports count from 1: position 32 is "message 33".
        return "message " + juce::String (position + 1);
    }
}

int SimulatedSurface::typeNibbleOfCode (int id, int typeCode)
{
    if (typeCode < 0)
        return -1;

    // Faders number their types differently: code 0 is CC here but Note for the other controls.
    // receive stores only 0 or 1 for a fader.
    if (isFader (id))
        return typeCode == 1 ? MessageType::pitch : MessageType::cc;

    constexpr int nibbles[] { MessageType::note, MessageType::pitch, MessageType::cc, MessageType::program };
    return juce::isPositiveAndBelow (typeCode, 4) ? nibbles[typeCode] : -1;
}

SimulatedSurface::SimulatedSurface (const juce::String& name)
{
    // Goes through setPortName so that the product code is derived from the name as well.
    setPortName (name);
}

SimulatedSurface::~SimulatedSurface()
{
    // Done here rather than left to the base class, whose destructor runs after the lock and the
    // transfers are gone.
    detachFromHost();
}

void SimulatedSurface::setPortName (const juce::String& name)
{
    const juce::ScopedLock sl (lock);
    portName = name;
    // A code given to setProductCode survives later renames. Otherwise the name decides, ignoring
    // case and trailing spaces.
    if (! productCodeSet)
        productCode = name.trimEnd().endsWithIgnoreCase ("XS") ? 130 : 94;
}

juce::String SimulatedSurface::getPortName() const
{
    const juce::ScopedLock sl (lock);
    return portName;
}

void SimulatedSurface::setProductCode (int code)
{
    const juce::ScopedLock sl (lock);
    productCode = code;
    productCodeSet = true;
}

int SimulatedSurface::getProductCode() const
{
    const juce::ScopedLock sl (lock);
    return productCode;
}

void SimulatedSurface::setPauseNeeded (double milliseconds)
{
    const juce::ScopedLock sl (lock);
    pauseNeededMs = milliseconds;
}

void SimulatedSurface::setRefusesToOpen (bool shouldRefuse)
{
    const juce::ScopedLock sl (lock);
    refusesToOpen = shouldRefuse;
}

juce::StringArray SimulatedSurface::getOutputPortNames() const
{
    const juce::ScopedLock sl (lock);
    return { portName };
}

juce::StringArray SimulatedSurface::getInputPortNames() const
{
    const juce::ScopedLock sl (lock);
    return { portName };
}

bool SimulatedSurface::canOpenOutput (const juce::String&) const
{
    const juce::ScopedLock sl (lock);
    return ! refusesToOpen;
}

std::vector<SimulatedSurface::Transfer> SimulatedSurface::getTransfers() const
{
    const juce::ScopedLock sl (lock);
    std::vector<Transfer> result;
    // Only the last transfer can be open. The incomplete note goes on a copy, since on the stored
    // transfer it would keep isGood false even after a proper close.
    for (size_t i = 0; i < transfers.size(); ++i)
        result.push_back (inTransfer && i + 1 == transfers.size() ? finished (transfers[i]) : transfers[i]);
    return result;
}

int SimulatedSurface::getNumTransfers() const
{
    const juce::ScopedLock sl (lock);
    return (int) transfers.size();
}

SimulatedSurface::Transfer SimulatedSurface::getLastTransfer() const
{
    auto all = getTransfers();
    if (all.empty())
    {
        Transfer none;
        // The problem makes isGood false, so a caller that checks only that sees a failure when
        // nothing arrived.
        none.problems.add ("no transfer received");
        return none;
    }
    return all.back();
}

juce::StringArray SimulatedSurface::getStrayMessages() const
{
    const juce::ScopedLock sl (lock);
    return strayMessages;
}

int SimulatedSurface::getNumMessagesReceived() const
{
    const juce::ScopedLock sl (lock);
    return numMessagesReceived;
}

void SimulatedSurface::clear()
{
    const juce::ScopedLock sl (lock);
    transfers.clear();
    // Must be reset together with the transfers: messageReceived uses transfers.back() while this
    // is true. Name, product code, pause and refusal are settings and stay.
    inTransfer = false;
    strayMessages.clear();
    numMessagesReceived = 0;
}

std::vector<juce::MidiMessage> SimulatedSurface::touchMessages (int id) const
{
    if (recordIndex (id) < 0)
        return {};

    int type = -1, channel = 1, value = 0;
    {
        // The lock covers only the look-up, as held points into transfers; the messages are built
        // from copied values.
        const juce::ScopedLock sl (lock);
        // Searching from the back finds the newest good transfer. One that is unfinished or has
        // problems is skipped, so the mapping before it stays in force.
        const auto held = std::find_if (transfers.rbegin(), transfers.rend(), [] (const Transfer& t) { return t.isGood(); });

        if (held == transfers.rend())
        {
            const auto& factory = factoryMessageTable()[(size_t) recordIndex (id)];
            type = factory.type;
            // The low half of a status byte counts channels from 0, while JUCE counts from 1:
            // status 93 means channel 4.
            channel = (factory.status & 0x0f) + 1;
            value = defaultValue (mcpMode, id);
        }
        else
        {
            if (held->mode == huiMode)
                return {};

            const auto& control = held->control (id);
            type = typeNibbleOfCode (id, control.typeCode);
            channel = control.channel;
            value = control.value;
        }
    }

    // JUCE expects channels 1 to 16 and data values 0 to 127, so anything else yields no messages.
    if (! juce::isPositiveAndBelow (channel - 1, 16) || ! juce::isPositiveAndBelow (value, 128))
        return {};

    const auto kind = kindOfControl (id);

    switch (type)
    {
        case MessageType::note:
            // Press and release; a Note On with velocity 0 counts as a Note Off in MIDI.
            return { juce::MidiMessage::noteOn (channel, value, (juce::uint8) 127), juce::MidiMessage::noteOn (channel, value, (juce::uint8) 0) };
        case MessageType::cc:
            // A switch goes on and off; a knob or the jog wheel turns one step clockwise; a fader moves to the middle.
            if (kind == ControlKind::button)
                return { juce::MidiMessage::controllerEvent (channel, value, 127), juce::MidiMessage::controllerEvent (channel, value, 0) };

            return { juce::MidiMessage::controllerEvent (channel, value, kind == ControlKind::knob || kind == ControlKind::jogWheel ? 1 : 64) };
        case MessageType::program:
            return { juce::MidiMessage::programChange (channel, value) };
        case MessageType::pitch:
            // 8192 is the centre of the 14-bit range 0 to 16383. Pitch wheel messages carry no
            // controller number, so value is not used.
            return { juce::MidiMessage::pitchWheel (channel, 8192) };
        default:
            return {};
    }
}

void SimulatedSurface::touch (int id)
{
    // Both calls lock only for their own duration, so the surface's lock is not held by touch
    // while the messages are sent.
    const auto name = getPortName();

    for (const auto& message : touchMessages (id))
        sendToComputer (name, message);
}

// A transfer still waiting for messages, as it stands now.
SimulatedSurface::Transfer SimulatedSurface::finished (const Transfer& t)
{
    auto copy = t;
    copy.problems.add ("transfer incomplete: " + juce::String ((int) t.messages.size()) + " of "
                       + juce::String (messagesPerTransfer) + " messages, closing message missing");
    return copy;
}

void SimulatedSurface::messageReceived (const juce::String&, const juce::MidiMessage& message)
{
    const juce::ScopedLock sl (lock);

    const auto now = juce::Time::getMillisecondCounterHiRes();
    // Measured from the previous message of whatever kind, strays included. The first message ever
    // gets a meaningless gap, but position 0 is not checked for a pause.
    const auto gap = now - lastReceiveMs;
    lastReceiveMs = now;
    ++numMessagesReceived;

    if (! inTransfer)
    {
        if (isFirstOpeningMessage (message))
        {
            transfers.emplace_back();
            inTransfer = true;
        }
        else
        {
            strayMessages.add (toHexBytes (message));
            // This makes a finished transfer bad after the fact: isGood turns false and
            // touchMessages falls back to an earlier one.
            if (! transfers.empty())
                transfers.back().problems.add ("extra message after the closing message: " + toHexBytes (message));
            return;
        }
    }

    receive (transfers.back(), message, gap);
}

void SimulatedSurface::receive (Transfer& t, const juce::MidiMessage& m, double gapMs)
{
    // The number of messages stored so far is the position. Malformed ones are stored too, so one
    // bad message does not shift the rest, but a missing one moves all later messages to the wrong
    // position.
    const auto position = (int) t.messages.size();
    const auto label = messageLabel (position);
    t.messages.push_back (m);

    auto problem = [&t, &label] (const juce::String& text) { t.problems.add (label + ": " + text); };

    // A short gap is only noted; the message is still read as usual.
    if (needsPauseBefore (position) && gapMs < pauseNeededMs)
        problem ("came " + juce::String (gapMs, 3) + " ms after the one before; the surface needs "
                 + juce::String (pauseNeededMs) + " ms");

    // Checked before the position, so a closing message ends the transfer wherever it comes. An
    // early one sets closed, but the problem keeps isGood false.
    if (isClosingMessage (m))
    {
        t.closed = true;
        inTransfer = false;
        if (position != closingPosition)
            problem ("closing message came early, after " + juce::String (position) + " of "
                     + juce::String (closingPosition) + " messages");
        return;
    }

    if (position == closingPosition)
    {
        problem ("expected the closing message 9E 7F 7F, got " + toHexBytes (m) + "; closing message missing");
        // The transfer ends here even without its closing message, as no later position has a
        // meaning. closed stays false, and the next message must open a new transfer.
        inTransfer = false;
        return;
    }

    const auto* d = m.getRawData();
    const auto size = m.getRawDataSize();

    if (position == modePosition)
    {
        // The size comes first so that the bytes up to d[8] exist. d[6] is left out because the
        // mode byte gets its own message below.
        const bool wellFormed = size == 9 && d[0] == 0xf0 && d[1] == 0x1d && d[2] == 0x03 && d[3] <= 0x7f
                                 && d[4] <= 0x7f && d[5] == 0x00 && d[7] == 0x7f && d[8] == 0xf7;
        if (! wellFormed)
        {
            problem ("mode message malformed: expected F0 1D 03 hh ll 00 mm 7F F7, got " + toHexBytes (m));
            return;
        }

        // Two 7-bit halves, high first: 01 02 gives 128 + 2 = 130, and 00 5E gives 94.
        t.productCode = (d[3] << 7) | d[4];
        if (t.productCode != productCode)
            problem ("mode message names product " + juce::String (t.productCode) + ", this surface is "
                     + juce::String (productCode));

        // Mode bytes 1 to 4 become 0 to 3; with another byte, mode stays -1.
        if (d[6] >= 1 && d[6] <= 4)
            t.mode = d[6] - 1;
        else
            problem ("mode message names mode byte " + hexByte (d[6]) + ", expected 01 to 04");
        return;
    }

    // From here on the code reads d[1] and d[2] without further size checks.
    if (size != 3 || d[0] != 0x9f || d[1] > 0x7f || d[2] > 0x7f)
    {
        problem ("expected a Note On on channel 16 (9F, two data bytes), got " + toHexBytes (m));
        return;
    }

    if (position < modePosition)
    {
        // Each opening message carries its own position: at position 10 it is 9F 0A 00.
        if (d[1] != position || d[2] != 0)
            problem ("opening message out of order: expected 9F " + hexByte (position)
                     + " 00, got " + toHexBytes (m));
        return;
    }

    for (const auto& section : controlSections)
    {
        if (position < section.firstPosition || position >= section.firstPosition + section.count)
            continue;

        // Position 130 lies in the section starting at 127, so it is the value of control 1 + 3 =
        // 4, kept at index 3.
        const auto id = section.firstId + (position - section.firstPosition);
        auto& control = t.controls[(size_t) (id - 1)];
        const auto idText = "control " + juce::String (id);

        if (! section.isValue)
        {
            const auto maxType = isFader (id) ? 1 : 3;
            // Channel and type are judged separately, so a bad one stays -1 while the other is
            // still stored. Channels are 0 to 15 on the wire and 1 to 16 here.
            if (d[1] > 0x0f)
                problem (idText + ": channel byte " + hexByte (d[1]) + " out of range 00-0F");
            else
                control.channel = d[1] + 1;

            if (d[2] > maxType)
                problem (idText + ": type code " + hexByte (d[2]) + " out of range 00-0" + juce::String (maxType));
            else
                control.typeCode = d[2];
            return;
        }

        if (takesButtonForm (id))
        {
            // Button values normally carry an extra 08 in the first byte: 0A 05 gives 2 * 16 + 5 =
            // 37. The pair 07 0E lacks it and is accepted only for 126, which 0F 0E gives as well.
            if (d[1] == 0x07 && d[2] == 0x0e)
                control.value = 126;
            else if (d[1] >= 0x08 && d[1] <= 0x0f && d[2] <= 0x0f)
                control.value = ((d[1] & 0x07) << 4) | d[2];
            else
                problem (idText + ": button value " + toHexBytes (m) + " malformed (expected 9F 08-0F 00-0F, or 9F 07 0E)");
        }
        else
        {
            // Plain halves without the extra bit: 04 00 is 64, and 07 0F is the maximum, 127.
            if (d[1] <= 0x07 && d[2] <= 0x0f)
                control.value = (d[1] << 4) | d[2];
            else
                problem (idText + ": value " + toHexBytes (m) + " malformed (expected 9F 00-07 00-0F)");
        }
        return;
    }

    // Reached only if the section table leaves a position uncovered.
    jassertfalse;
}

} // namespace omro
