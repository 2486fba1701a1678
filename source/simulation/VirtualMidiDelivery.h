#pragma once

#include "simulation/VirtualMidiPorts.h"

namespace omro
{

// Hands the devices' answers to the input callbacks in the order they were sent: from a thread of its own,
// as a MIDI driver does; in the browser's build, which has no threads, from the message queue.
class VirtualMidiPorts::Delivery
{
public:
    explicit Delivery (VirtualMidiPorts& host);
    ~Delivery();

    void push (const juce::String& inputPortName, const juce::MidiMessage& message);

    // Returns once every message pushed so far has been delivered.
    void waitUntilDelivered();

private:
    class Pending;
    std::unique_ptr<Pending> pending;
};

} // namespace omro
