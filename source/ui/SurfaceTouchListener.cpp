/*
 * Carries control messages from a MIDI input to the message thread through a bounded queue. The
 * driver's callback converts each message, queues it under waitingLock and triggers an async
 * update, which empties the queue into onTouched. Opening a port and destroying the listener both
 * go through stop first, so no port or queued message is left over from before.
 */
#include "ui/SurfaceTouchListener.h"
#include "device/TouchedMessage.h"
#include "firmware/ProductCatalogue.h"

namespace omro
{

SurfaceTouchListener::SurfaceTouchListener() = default;

SurfaceTouchListener::~SurfaceTouchListener()
{
    stop();
}

juce::String SurfaceTouchListener::findInputFor (const juce::String& outputPortName, const juce::StringArray& inputNames)
{
    if (outputPortName.isEmpty())
        return {};

    if (inputNames.contains (outputPortName))
        return outputPortName;

    const auto product = vexlar::identifyProduct (outputPortName);

    // Only an identified product may be matched, so an output of unknown product finds no input
    // unless the names are equal.
    if (! vexlar::isIdentified (product))
        return {};

    for (const auto& name : inputNames)
        if (vexlar::identifyProduct (name) == product)
            return name;

    return {};
}

bool SurfaceTouchListener::listenTo (const juce::String& outputPortName)
{
    stop();

    auto& ports = MidiPorts::current();
    const auto name = findInputFor (outputPortName, ports.getInputNames());

    if (name.isEmpty())
        return false;

    port = openInputByName (ports, name, *this);

    if (port == nullptr)
        return false;

    port->start();
    return true;
}

void SurfaceTouchListener::stop()
{
    // Once the port is gone no callback runs, so nothing is queued after this.
    if (port != nullptr)
        port->stop();

    port.reset();
    cancelPendingUpdate();

    const juce::ScopedLock sl (waitingLock);
    waiting.clear();
}

std::optional<ControlMessage> SurfaceTouchListener::touchedMessage (const juce::MidiMessage& m)
{
    return omro::touchedMessage (m);
}

void SurfaceTouchListener::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    // A thread of the MIDI driver's: only the queue is touched here.
    const auto touched = touchedMessage (message);

    if (! touched.has_value())
        return;

    {
        const juce::ScopedLock sl (waitingLock);

        // With 256 waiting, the newest message is the one dropped; those already queued keep their
        // place.
        if (waiting.size() >= maxWaiting)
            return;

        waiting.push_back (*touched);
    }

    triggerAsyncUpdate();
}

void SurfaceTouchListener::handleAsyncUpdate()
{
    std::deque<ControlMessage> arrived;
    {
        const juce::ScopedLock sl (waitingLock);
        // Swapping keeps the lock short and lets onTouched run without it, so a slow handler does
        // not hold up the driver's thread. Messages arriving meanwhile trigger another update.
        arrived.swap (waiting);
    }

    for (const auto& message : arrived)
        if (onTouched != nullptr)
            onTouched (message);
}

} // namespace omro
