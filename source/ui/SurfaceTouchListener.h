#pragma once

#include "device/MidiPorts.h"
#include "model/SharedMessages.h"
#include <deque>
#include <functional>

namespace omro
{

// Listens on the connected surface's MIDI input and hands each control message that arrives to the
// message thread, where onTouched gets it. It never sends anything.
class SurfaceTouchListener : private juce::MidiInputCallback,
                             private juce::AsyncUpdater
{
public:
    SurfaceTouchListener();
    ~SurfaceTouchListener() override;

    // Opens the input of the surface whose output port is named so: the input of the same name, or else
    // the first one that names the same product. False, listening to nothing, when there is none or it
    // does not open.
    bool listenTo (const juce::String& outputPortName);
    void stop();

    bool isListening() const                    { return port != nullptr; }
    juce::String getInputName() const           { return port != nullptr ? port->getName() : juce::String(); }

    // The input port of the surface whose output is named so, in the latest list; empty when none.
    static juce::String findInputFor (const juce::String& outputPortName, const juce::StringArray& inputNames);

    // The control message a touch sends, as a map compares it (device/TouchedMessage, which the
    // browser's core shares).
    static std::optional<ControlMessage> touchedMessage (const juce::MidiMessage& message);

    // On the message thread, in the order the messages arrived.
    std::function<void (const ControlMessage&)> onTouched;

private:
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override;
    void handleAsyncUpdate() override;

    // A surface sends a few messages per touch; more than this waiting means the editor is stuck, and
    // the rest are dropped rather than piled up.
    static constexpr size_t maxWaiting = 256;

    std::unique_ptr<MidiInputPort> port;
    juce::CriticalSection waitingLock;
    std::deque<ControlMessage> waiting;

    JUCE_DECLARE_NON_COPYABLE (SurfaceTouchListener)
};

} // namespace omro
