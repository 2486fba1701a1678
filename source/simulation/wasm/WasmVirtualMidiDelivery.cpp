#include "simulation/VirtualMidiDelivery.h"

#include <deque>

namespace omro
{

// The messages wait on the message queue: the waits of a transfer or an upload run the event loop, and
// waitUntilDelivered hands on at once what is still waiting.
class VirtualMidiPorts::Delivery::Pending
{
public:
    explicit Pending (VirtualMidiPorts& h) : host (h) {}

    ~Pending()
    {
        *alive = false;
    }

    void push (const juce::String& port, const juce::MidiMessage& m)
    {
        messages.push_back ({ port, m });

        if (std::exchange (drainPosted, true))
            return;

        juce::MessageManager::callAsync ([this, stillAlive = alive]
        {
            if (*stillAlive)
                deliverAll();
        });
    }

    void deliverAll()
    {
        drainPosted = false;

        // A callback may answer at once; its answer goes out in this same pass, after the ones before it.
        while (! messages.empty())
        {
            const auto next = messages.front();
            messages.pop_front();
            host.deliverToInputs (next.first, next.second);
        }
    }

private:
    VirtualMidiPorts& host;
    std::deque<std::pair<juce::String, juce::MidiMessage>> messages;
    bool drainPosted = false;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};

VirtualMidiPorts::Delivery::Delivery (VirtualMidiPorts& host) : pending (std::make_unique<Pending> (host)) {}

VirtualMidiPorts::Delivery::~Delivery() = default;

void VirtualMidiPorts::Delivery::push (const juce::String& inputPortName, const juce::MidiMessage& message)
{
    pending->push (inputPortName, message);
}

void VirtualMidiPorts::Delivery::waitUntilDelivered()
{
    pending->deliverAll();
}

} // namespace omro
