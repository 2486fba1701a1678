#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <memory>

namespace omro
{

// An open MIDI output port. Closed when destroyed.
class MidiOutputPort
{
public:
    virtual ~MidiOutputPort() = default;
    virtual juce::String getName() const = 0;
    virtual void sendMessageNow (const juce::MidiMessage& message) = 0;
    virtual void sendBlockOfMessagesNow (const juce::MidiBuffer& buffer) = 0;
};

// An open MIDI input port. Its callback is called from a thread of the driver's (or the virtual layer's)
// between start() and stop(); the source argument of the callback is null for virtual ports.
class MidiInputPort
{
public:
    virtual ~MidiInputPort() = default;
    virtual juce::String getName() const = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
};

// The one way the system lists and opens MIDI ports. The system's ports unless a test, a benchmark or
// --virtual has put another implementation in place.
class MidiPorts
{
public:
    virtual ~MidiPorts() = default;

    // Port names in the system's order, duplicates and all.
    virtual juce::StringArray getOutputNames() = 0;
    virtual juce::StringArray getInputNames() = 0;

    // Why there are no ports at all ("No MIDI system: ..."); empty where there is a MIDI system.
    virtual juce::String describeMissingSystem()  { return {}; }

    // Opens the port at an index of the latest name list; null when it cannot be opened.
    virtual std::unique_ptr<MidiOutputPort> openOutput (int index) = 0;
    virtual std::unique_ptr<MidiInputPort> openInput (int index, juce::MidiInputCallback& callback) = 0;

    // The ports everything uses.
    static MidiPorts& current();

    // Puts other ports in place (not owned; null restores the system's). Message thread only.
    static void setCurrent (MidiPorts* ports);
};

// Opens the first output / input port whose name equals the given one exactly; null when there is none
// or it does not open.
std::unique_ptr<MidiOutputPort> openOutputByName (MidiPorts& ports, const juce::String& name);
std::unique_ptr<MidiInputPort> openInputByName (MidiPorts& ports, const juce::String& name, juce::MidiInputCallback& callback);

// Puts ports in place for the lifetime of this object (tests, benchmarks, --virtual).
class ScopedMidiPorts
{
public:
    explicit ScopedMidiPorts (MidiPorts& ports);
    ~ScopedMidiPorts();

private:
    MidiPorts* previous;
    JUCE_DECLARE_NON_COPYABLE (ScopedMidiPorts)
};

} // namespace omro
