#pragma once

#include "device/MidiPorts.h"
#include <deque>
#include <vector>

namespace omro
{

class VirtualMidiPorts;

// A simulated MIDI device hosted by VirtualMidiPorts. It names the ports it offers right now (they may
// change, as a device that reboots into another mode does), receives what the computer sends to its
// output ports, and answers through its input ports.
class VirtualDevice
{
public:
    virtual ~VirtualDevice();

    // Ports the computer can open as outputs (the device receives on them).
    virtual juce::StringArray getOutputPortNames() const = 0;
    // Ports the computer can open as inputs (the device sends on them).
    virtual juce::StringArray getInputPortNames() const = 0;

    // A message the computer sent to one of this device's output ports. Called on the sender's thread,
    // under the host's device lock, so a device sees its messages one at a time and in order.
    virtual void messageReceived (const juce::String& portName, const juce::MidiMessage& message) = 0;

    // Whether a port of this device opens right now; a device that is busy or held by another
    // program refuses (tests use this to make an open fail).
    virtual bool canOpenOutput (const juce::String& portName) const { return true; }
    virtual bool canOpenInput (const juce::String& portName) const  { return true; }

protected:
    // Queues a message that the device sends on one of its input ports; the host delivers it to every
    // open, started input port of that name, from its own delivery thread, as a MIDI driver does.
    void sendToComputer (const juce::String& inputPortName, const juce::MidiMessage& message);

    // Leaves the host, waiting for a delivery in progress to end. A derived device calls this first in
    // its destructor when others may send to it meanwhile: the base destructor runs too late, when the
    // derived part that receives the messages is already gone.
    void detachFromHost();

    // Makes another device (not attached to any host) a part of this one: what the part sends to the
    // computer goes out through this device's host. The part must not outlive this device.
    void adoptPart (VirtualDevice& part);

private:
    friend class VirtualMidiPorts;
    VirtualMidiPorts* host = nullptr;
    VirtualDevice* whole = nullptr;
};

// Ports hosted in the process: the names and messages of the attached devices, in attachment order.
class VirtualMidiPorts final : public MidiPorts
{
public:
    VirtualMidiPorts();
    ~VirtualMidiPorts() override;

    // Not owned; a device must stay alive until it is detached or the host is destroyed.
    void attach (VirtualDevice& device);
    void detach (VirtualDevice& device);

    juce::StringArray getOutputNames() override;
    juce::StringArray getInputNames() override;
    std::unique_ptr<MidiOutputPort> openOutput (int index) override;
    std::unique_ptr<MidiInputPort> openInput (int index, juce::MidiInputCallback& callback) override;

    // Blocks until every message queued so far has been delivered (tests use this).
    void waitUntilDelivered();

private:
    friend class VirtualDevice;
    class Output;
    class Input;
    class Delivery;

    void queue (const juce::String& inputPortName, const juce::MidiMessage& message);
    void deliverToDevices (const juce::String& outputPortName, const juce::MidiMessage& message);
    void deliverToInputs (const juce::String& inputPortName, const juce::MidiMessage& message);
    void inputStarted (Input* input, bool started);
    VirtualDevice* deviceOfPort (int index, bool output, juce::String& portName);

    juce::CriticalSection deviceLock;       // attachment list and device reception
    std::vector<VirtualDevice*> devices;

    juce::CriticalSection inputLock;        // started input ports
    std::vector<Input*> startedInputs;

    std::unique_ptr<Delivery> delivery;
};

} // namespace omro
