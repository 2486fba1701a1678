#pragma once

#include "firmware/ProductCatalogue.h"
#include "firmware/FirmwareFrames.h"
#include "simulation/VirtualMidiPorts.h"
#include <deque>
#include <functional>

namespace vexlar
{

// A simulated product of the maker's range with its bootloader, for tests, benchmarks and omro-cli
// --virtual. It shows up under its product's port name until it receives its enter-upgrade request,
// then as the "Vexlar firmware upgrade" ports; there it decodes the wire encoding into frames, checks
// them, acknowledges each command with its note and rebuilds the uploaded image. A confirmed reset
// brings it back under its product's port name.
class SimulatedBootloader final : public omro::VirtualDevice
{
public:
    enum class Phase { connect, erase, block, reset };

    enum class Fault
    {
        none,
        silent,         // no answer
        error           // answers with velocity 0x7F
    };

    // The product is the one the port name identifies.
    explicit SimulatedBootloader (const juce::String& productPortName, bool startInUpgradeMode = false);
    // A product under a port name that need not name it, as a system's driver may call it "USB Audio Device".
    SimulatedBootloader (const juce::String& portName, ProductCode product, bool startInUpgradeMode = false);
    ~SimulatedBootloader() override;

    juce::StringArray getOutputPortNames() const override;
    juce::StringArray getInputPortNames() const override;
    void messageReceived (const juce::String& portName, const juce::MidiMessage& message) override;

    // Misbehaves at a phase; for blocks, only at that block number (-1: every block).
    void setFault (Phase phase, Fault fault, int blockNumber = -1);
    void clearFaults();

    // Holds the answers of one phase back for this long (0: answers at once); for blocks, only the answer
    // to that block number (-1: every block).
    void setAnswerDelay (Phase phase, int milliseconds, int blockNumber = -1);
    void setAnswerDelay (int milliseconds);        // every phase

    // Answers held back fall due by this clock (milliseconds) instead of the real one, and are sent only by
    // sendDueAnswers, on the caller's thread: a test that moves its own clock sees them exactly when due.
    void setClock (std::function<juce::uint32()> clock);
    void sendDueAnswers();

    ProductCode getProductCode() const noexcept     { return productCode; }
    bool isInUpgradeMode() const;

    // Blocks received in order, 512 bytes each, since the last erase.
    juce::MemoryBlock getImage() const;

    // Whether the rebuilt image is this image followed by 0x00 fill up to a whole block.
    bool imageEquals (const juce::MemoryBlock& expected) const;

    // What was received: the commands of every complete frame in order (block numbers for blocks),
    // and the frames refused for a bad header, checksum, parameter or block number.
    struct Received
    {
        int connects = 0, erases = 0, resets = 0, badFrames = 0, upgradeRequests = 0;
        juce::Array<int> blockNumbers;
        juce::Array<int> eraseParameters;
    };

    Received getReceived() const;

private:
    class DelayedAnswers;

    void receiveByte (juce::uint8 byte);
    void frameComplete();
    void answer (Phase phase, juce::uint8 note, Fault fault, int blockNumber = -1);
    Fault faultFor (Phase phase, int blockNumber) const;
    int expectedFrameSize() const;

    const juce::String productPortName;
    const ProductCode productCode;

    juce::CriticalSection lock;
    bool upgradeMode;
    Frame pending;
    juce::MemoryBlock image;
    int nextBlock = 0;
    Received received;

    struct FaultSetting { Phase phase; Fault fault; int blockNumber; };
    juce::Array<FaultSetting> faults;

    struct AnswerDelay { int milliseconds = 0; int blockNumber = -1; };
    AnswerDelay answerDelays[4];
    std::unique_ptr<DelayedAnswers> delayedAnswers;

    std::function<juce::uint32()> clock;
    std::deque<std::pair<juce::uint32, juce::MidiMessage>> heldAnswers;     // on the clock, in due order

    JUCE_DECLARE_NON_COPYABLE (SimulatedBootloader)
};

} // namespace vexlar
