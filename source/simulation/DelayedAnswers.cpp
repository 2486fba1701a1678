/*
 * Holds MIDI messages back until their due time on the millisecond counter, then sends them
 * through the bootloader from a thread of its own. push appends to a locked queue and wakes the
 * thread, which takes due messages from the front. Messages leave in the order they were pushed,
 * so one with an earlier due time still waits behind those before it.
 */
#include "simulation/DelayedAnswers.h"
#include "firmware/UpgradePorts.h"

namespace vexlar
{

class SimulatedBootloader::DelayedAnswers::Sender final : public juce::Thread
{
public:
    explicit Sender (SimulatedBootloader& b) : juce::Thread ("simulated bootloader answers"), bootloader (b) {}

    // Stops the thread before the queue and lock it uses are destroyed.
    ~Sender() override { stopThread (2000); }

    void push (juce::uint32 due, const juce::MidiMessage& message)
    {
        {
            const juce::ScopedLock sl (queueLock);
            queue.push_back ({ due, message });
        }
        notify();
    }

    void run() override
    {
        while (! threadShouldExit())
        {
            std::vector<juce::MidiMessage> ready;
            int waitMs = 50;
            {
                const juce::ScopedLock sl (queueLock);
                const auto now = juce::Time::getMillisecondCounter();

                while (! queue.empty() && queue.front().first <= now)
                {
                    ready.push_back (queue.front().second);
                    queue.pop_front();
                }

                // With the front due at 1030 and now at 1000, the wait is 30 ms.
                if (! queue.empty())
                    waitMs = (int) (queue.front().first - now);
            }

            // Sent with the lock released, so a push from another thread need not wait for the
            // sending.
            for (auto& m : ready)
                bootloader.sendToComputer (upgradePortName, m);

            if (ready.empty())
                wait (juce::jlimit (1, 50, waitMs));
        }
    }

private:
    SimulatedBootloader& bootloader;
    juce::CriticalSection queueLock;
    std::deque<std::pair<juce::uint32, juce::MidiMessage>> queue;
};

SimulatedBootloader::DelayedAnswers::DelayedAnswers (SimulatedBootloader& bootloader)
    : sender (std::make_unique<Sender> (bootloader))
{
    sender->startThread();
}

SimulatedBootloader::DelayedAnswers::~DelayedAnswers() = default;

void SimulatedBootloader::DelayedAnswers::push (juce::uint32 due, const juce::MidiMessage& message)
{
    sender->push (due, message);
}

} // namespace vexlar
