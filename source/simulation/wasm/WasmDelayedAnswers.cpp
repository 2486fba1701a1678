#include "simulation/DelayedAnswers.h"
#include "firmware/UpgradePorts.h"

#include <deque>

namespace vexlar
{

// The answers wait on the message queue: a check that finds the first not yet due posts itself again, so
// that the event loop the upload's waits run sends each one once it falls due.
class SimulatedBootloader::DelayedAnswers::Sender
{
public:
    explicit Sender (SimulatedBootloader& b) : bootloader (b) {}
    ~Sender() { *alive = false; }

    void push (juce::uint32 due, const juce::MidiMessage& message)
    {
        queue.push_back ({ due, message });

        if (! std::exchange (checkPosted, true))
            postCheck();
    }

private:
    void postCheck()
    {
        juce::MessageManager::callAsync ([this, stillAlive = alive]
        {
            if (*stillAlive)
                sendDue();
        });
    }

    void sendDue()
    {
        const auto now = juce::Time::getMillisecondCounter();

        while (! queue.empty() && queue.front().first <= now)
        {
            const auto message = queue.front().second;
            queue.pop_front();
            bootloader.sendToComputer (upgradePortName, message);
        }

        checkPosted = ! queue.empty();

        if (checkPosted)
            postCheck();
    }

    SimulatedBootloader& bootloader;
    std::deque<std::pair<juce::uint32, juce::MidiMessage>> queue;
    bool checkPosted = false;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};

SimulatedBootloader::DelayedAnswers::DelayedAnswers (SimulatedBootloader& bootloader)
    : sender (std::make_unique<Sender> (bootloader))
{
}

SimulatedBootloader::DelayedAnswers::~DelayedAnswers() = default;

void SimulatedBootloader::DelayedAnswers::push (juce::uint32 due, const juce::MidiMessage& message)
{
    sender->push (due, message);
}

} // namespace vexlar
