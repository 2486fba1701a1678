/*
 * Keeps one process-wide pointer that decides which ports are in use: the replacement while one is
 * set, otherwise the system's. The name lookups work on whichever ports they are given.
 */
#include "device/MidiPorts.h"
#include "device/SystemMidiPorts.h"

namespace omro
{

namespace
{
    MidiPorts* replacement = nullptr;

    MidiPorts& systemPorts()
    {
        // Built on first use, so not at all while a replacement is in place.
        static SystemMidiPorts ports;
        return ports;
    }
}

MidiPorts& MidiPorts::current()
{
    return replacement != nullptr ? *replacement : systemPorts();
}

void MidiPorts::setCurrent (MidiPorts* ports)
{
    replacement = ports;
}

std::unique_ptr<MidiOutputPort> openOutputByName (MidiPorts& ports, const juce::String& name)
{
    auto index = ports.getOutputNames().indexOf (name, false);
    return index >= 0 ? ports.openOutput (index) : nullptr;
}

std::unique_ptr<MidiInputPort> openInputByName (MidiPorts& ports, const juce::String& name, juce::MidiInputCallback& callback)
{
    auto index = ports.getInputNames().indexOf (name, false);
    return index >= 0 ? ports.openInput (index, callback) : nullptr;
}

// Remembers the replacement found here, so nested scopes must end in reverse order.
ScopedMidiPorts::ScopedMidiPorts (MidiPorts& ports)
    : previous (replacement)
{
    MidiPorts::setCurrent (&ports);
}

ScopedMidiPorts::~ScopedMidiPorts()
{
    MidiPorts::setCurrent (previous);
}

} // namespace omro
