/*
 * Routes messages within the process between opened ports and attached devices. A message to an
 * output goes straight to the devices on the sender's thread, under deviceLock; a device's answer
 * goes through the delivery queue and reaches the started inputs under inputLock. Opened ports
 * keep a name rather than a device, so routing follows the ports that the devices offer when a
 * message passes. A device that is part of another sends through its whole.
 */
#include "simulation/VirtualMidiPorts.h"
#include "simulation/VirtualMidiDelivery.h"

namespace omro
{

VirtualDevice::~VirtualDevice()
{
    detachFromHost();
}

void VirtualDevice::detachFromHost()
{
    // Null when the device was never attached, has already left or has outlived the host, so a
    // derived destructor and the base one may both get here.
    if (auto* h = host)
        h->detach (*this);
}

void VirtualDevice::sendToComputer (const juce::String& inputPortName, const juce::MidiMessage& message)
{
    // A part asks its whole in turn, so nested parts climb until one has a host; with neither
    // pointer set the message is dropped.
    if (auto* h = host)
        h->queue (inputPortName, message);
    else if (auto* w = whole)
        w->sendToComputer (inputPortName, message);
}

void VirtualDevice::adoptPart (VirtualDevice& part)
{
    // A part with a host of its own would send there and not through its whole.
    jassert (part.host == nullptr && &part != this);
    part.whole = this;
}

//==============================================================================
class VirtualMidiPorts::Output final : public MidiOutputPort
{
public:
    Output (VirtualMidiPorts& h, juce::String n) : host (h), name (std::move (n)) {}
    juce::String getName() const override { return name; }

    // The devices have handled the message when this returns; what they answer meanwhile is only
    // queued.
    void sendMessageNow (const juce::MidiMessage& m) override { host.deliverToDevices (name, m); }

    void sendBlockOfMessagesNow (const juce::MidiBuffer& buffer) override
    {
        for (const auto metadata : buffer)
            host.deliverToDevices (name, metadata.getMessage());
    }

private:
    VirtualMidiPorts& host;
    juce::String name;
};

class VirtualMidiPorts::Input final : public MidiInputPort
{
public:
    Input (VirtualMidiPorts& h, juce::String n, juce::MidiInputCallback& c) : host (h), name (std::move (n)), callback (c) {}
    // The started list holds plain pointers, so an input has to leave it before it is destroyed.
    ~Input() override { stop(); }
    juce::String getName() const override { return name; }
    void start() override { host.inputStarted (this, true); }
    void stop() override { host.inputStarted (this, false); }

    VirtualMidiPorts& host;
    juce::String name;
    juce::MidiInputCallback& callback;
};

//==============================================================================
VirtualMidiPorts::VirtualMidiPorts()
    : delivery (std::make_unique<Delivery> (*this))
{
}

VirtualMidiPorts::~VirtualMidiPorts()
{
    // Ends the delivery while the input list and its lock still exist.
    delivery.reset();
    const juce::ScopedLock sl (deviceLock);
    for (auto* d : devices)
        d->host = nullptr;
}

void VirtualMidiPorts::attach (VirtualDevice& device)
{
    const juce::ScopedLock sl (deviceLock);
    // A device listed twice would get each message twice and show its ports twice.
    if (std::find (devices.begin(), devices.end(), &device) == devices.end())
    {
        devices.push_back (&device);
        device.host = this;
    }
}

void VirtualMidiPorts::detach (VirtualDevice& device)
{
    const juce::ScopedLock sl (deviceLock);
    devices.erase (std::remove (devices.begin(), devices.end(), &device), devices.end());
    device.host = nullptr;
}

juce::StringArray VirtualMidiPorts::getOutputNames()
{
    const juce::ScopedLock sl (deviceLock);
    juce::StringArray names;
    // deviceOfPort() walks the devices in this same order, which is what makes a position in this
    // list usable as a port index.
    for (auto* d : devices)
        names.addArray (d->getOutputPortNames());
    return names;
}

juce::StringArray VirtualMidiPorts::getInputNames()
{
    const juce::ScopedLock sl (deviceLock);
    juce::StringArray names;
    for (auto* d : devices)
        names.addArray (d->getInputPortNames());
    return names;
}

// The device that offers the port at an index of the current name list, and the port's name.
VirtualDevice* VirtualMidiPorts::deviceOfPort (int index, bool output, juce::String& portName)
{
    const juce::ScopedLock sl (deviceLock);
    for (auto* d : devices)
    {
        const auto names = output ? d->getOutputPortNames() : d->getInputPortNames();
        if (juce::isPositiveAndBelow (index, names.size()))
        {
            portName = names[index];
            return d;
        }
        // Makes the index relative to the next device: with devices of 2 and 3 ports, index 3
        // becomes 1, the second port of the second device.
        index -= names.size();
    }
    return nullptr;
}

std::unique_ptr<MidiOutputPort> VirtualMidiPorts::openOutput (int index)
{
    juce::String name;
    auto* device = deviceOfPort (index, true, name);
    if (device == nullptr || ! device->canOpenOutput (name))
        return nullptr;
    return std::make_unique<Output> (*this, name);
}

std::unique_ptr<MidiInputPort> VirtualMidiPorts::openInput (int index, juce::MidiInputCallback& callback)
{
    juce::String name;
    auto* device = deviceOfPort (index, false, name);
    if (device == nullptr || ! device->canOpenInput (name))
        return nullptr;
    return std::make_unique<Input> (*this, name, callback);
}

void VirtualMidiPorts::waitUntilDelivered()
{
    delivery->waitUntilDelivered();
}

void VirtualMidiPorts::queue (const juce::String& inputPortName, const juce::MidiMessage& message)
{
    delivery->push (inputPortName, message);
}

// A message reaches every attached device that offers the port right now, as a message sent to a port
// that has gone away is lost.
void VirtualMidiPorts::deliverToDevices (const juce::String& outputPortName, const juce::MidiMessage& message)
{
    const juce::ScopedLock sl (deviceLock);
    for (auto* d : devices)
        if (d->getOutputPortNames().contains (outputPortName))
            d->messageReceived (outputPortName, message);
}

void VirtualMidiPorts::deliverToInputs (const juce::String& inputPortName, const juce::MidiMessage& message)
{
    // Held during the callbacks, so a stop() on another thread returns only after a delivery in
    // progress, and the callback gets nothing from then on.
    const juce::ScopedLock sl (inputLock);
    for (auto* input : startedInputs)
        if (input->name == inputPortName)
            input->callback.handleIncomingMidiMessage (nullptr, message);
}

void VirtualMidiPorts::inputStarted (Input* input, bool started)
{
    const juce::ScopedLock sl (inputLock);
    // Removing first keeps an input that is started twice from being listed, and called, twice.
    startedInputs.erase (std::remove (startedInputs.begin(), startedInputs.end(), input), startedInputs.end());
    if (started)
        startedInputs.push_back (input);
}

} // namespace omro
