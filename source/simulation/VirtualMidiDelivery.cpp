/*
 * Hands queued messages to the host's inputs from one background thread, in push order. A push
 * appends under the queue lock and wakes the thread, which takes one message at a time and
 * delivers it after releasing that lock, so a callback may cause another push. Two running counts
 * let a caller wait for delivery.
 */
#include "simulation/VirtualMidiDelivery.h"

namespace omro
{

class VirtualMidiPorts::Delivery::Pending final : public juce::Thread
{
public:
    explicit Pending (VirtualMidiPorts& h) : juce::Thread ("virtual MIDI delivery"), host (h) {}

    void push (const juce::String& port, const juce::MidiMessage& m)
    {
        {
            const juce::ScopedLock sl (queueLock);
            messages.push_back ({ port, m });
            ++queued;
        }
        notify();
    }

    void waitUntilDelivered()
    {
        juce::int64 target;
        {
            const juce::ScopedLock sl (queueLock);
            // Fixed here, so later pushes do not prolong the wait: with 5 queued and 3 delivered
            // it lasts for two more.
            target = queued;
        }
        while (delivered.load() < target && isThreadRunning())
            juce::Thread::sleep (1);
    }

    void run() override
    {
        while (! threadShouldExit())
        {
            std::pair<juce::String, juce::MidiMessage> next;
            bool have = false;
            {
                const juce::ScopedLock sl (queueLock);
                if (! messages.empty())
                {
                    next = messages.front();
                    messages.pop_front();
                    have = true;
                }
            }

            if (! have)
            {
                wait (20);
                continue;
            }

            host.deliverToInputs (next.first, next.second);
            // Counted after the callbacks return, so a waiter that is released finds their work
            // done.
            ++delivered;
        }
    }

private:
    VirtualMidiPorts& host;
    juce::CriticalSection queueLock;
    std::deque<std::pair<juce::String, juce::MidiMessage>> messages;
    juce::int64 queued = 0;
    std::atomic<juce::int64> delivered { 0 };
};

VirtualMidiPorts::Delivery::Delivery (VirtualMidiPorts& host) : pending (std::make_unique<Pending> (host))
{
    pending->startThread();
}

VirtualMidiPorts::Delivery::~Delivery()
{
    // What is still queued then is dropped.
    pending->stopThread (2000);
}

void VirtualMidiPorts::Delivery::push (const juce::String& inputPortName, const juce::MidiMessage& message)
{
    pending->push (inputPortName, message);
}

void VirtualMidiPorts::Delivery::waitUntilDelivered()
{
    pending->waitUntilDelivered();
}

} // namespace omro
