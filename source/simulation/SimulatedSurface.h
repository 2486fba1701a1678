#pragma once

#include "simulation/VirtualMidiPorts.h"
#include <array>
#include <vector>

namespace omro
{

// A ZentrolaPro X or XS as the computer sees it over MIDI, for tests, benchmarks and --virtual. It offers
// an output and an input port of its name ("Zentrola Pro X" by default, "Zentrola Pro XS" for the small
// model), reads every mapping transfer it receives by position, as the surface does, and notes every
// message that breaks the wire format, the order of the stream or the pause it needs between messages.
// It is decoded independently of the code that builds transfers, so that each checks the other.
class SimulatedSurface final : public VirtualDevice
{
public:
    // One control as received; -1 where its message was missing or malformed.
    struct Control
    {
        int channel = -1;       // 1-16
        int typeCode = -1;      // 0 Note, 1 Pitch, 2 CC, 3 Program (faders: 0 or 1)
        int value = -1;         // 0-127
    };

    struct Transfer
    {
        int productCode = -1;   // from the mode message
        int mode = -1;          // 0 MCP, 1 Logic, 2 HUI, 3 User Defined; -1 when the mode message was bad
        std::array<Control, 114> controls;      // index id - 1
        std::vector<juce::MidiMessage> messages;    // as received, in order
        bool closed = false;    // the closing message arrived
        juce::StringArray problems;

        const Control& control (int id) const { return controls[(size_t) (id - 1)]; }
        bool isGood() const { return closed && problems.isEmpty(); }
    };

    static constexpr int messagesPerTransfer = 262;

    // The type nibble a control's received type code stands for (faders know CC and Pitch only); -1 for
    // a code that was missing or stands for none.
    static int typeNibbleOfCode (int id, int typeCode);

    explicit SimulatedSurface (const juce::String& portName = "Zentrola Pro X");
    ~SimulatedSurface() override;

    // The port name; the product code the surface expects follows from it (94, or 130 for a name ending
    // in "XS") unless set.
    void setPortName (const juce::String& name);
    juce::String getPortName() const;
    void setProductCode (int code);
    int getProductCode() const;

    // The pause the surface needs after every paced message (2 ms); 0 lets a test feed messages directly.
    void setPauseNeeded (double milliseconds);

    // Makes the output port refuse to open (as a port held by another program does).
    void setRefusesToOpen (bool shouldRefuse);

    // Every transfer begun so far, oldest first; one still in progress notes that it is incomplete.
    std::vector<Transfer> getTransfers() const;
    int getNumTransfers() const;
    // The latest transfer; an empty one with the problem "no transfer received" when there is none.
    Transfer getLastTransfer() const;

    // Messages that arrived outside any transfer (not starting with 9F 00 00).
    juce::StringArray getStrayMessages() const;

    int getNumMessagesReceived() const;
    void clear();

    // What touching control id (pressing a button, turning a knob a step, moving a fader) sends to the
    // computer under the mapping the surface holds: that of its last complete transfer, or the factory
    // MCP map before any. Nothing when that transfer was for HUI, whose messages are not simulated.
    std::vector<juce::MidiMessage> touchMessages (int id) const;
    // Sends them on the surface's input port.
    void touch (int id);

    // VirtualDevice
    juce::StringArray getOutputPortNames() const override;
    juce::StringArray getInputPortNames() const override;
    void messageReceived (const juce::String& portName, const juce::MidiMessage& message) override;
    bool canOpenOutput (const juce::String& portName) const override;

private:
    void receive (Transfer& t, const juce::MidiMessage& m, double gapMs);
    static Transfer finished (const Transfer& t);

    juce::CriticalSection lock;
    juce::String portName;
    int productCode = 94;
    bool productCodeSet = false;
    bool refusesToOpen = false;
    double pauseNeededMs = 2.0;

    std::vector<Transfer> transfers;
    bool inTransfer = false;
    juce::StringArray strayMessages;
    int numMessagesReceived = 0;
    double lastReceiveMs = 0;
};

} // namespace omro
