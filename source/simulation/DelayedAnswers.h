#pragma once

#include "simulation/SimulatedBootloader.h"

namespace vexlar
{

// Sends the simulated bootloader's held-back answers once they fall due, as a slow device would: from a
// thread of its own; in the browser's build, which has no threads, from the message queue.
class SimulatedBootloader::DelayedAnswers
{
public:
    explicit DelayedAnswers (SimulatedBootloader& bootloader);
    ~DelayedAnswers();

    // due: a juce::Time::getMillisecondCounter() time.
    void push (juce::uint32 due, const juce::MidiMessage& message);

private:
    class Sender;
    std::unique_ptr<Sender> sender;
};

} // namespace vexlar
