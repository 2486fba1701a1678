#pragma once

#include "device/LoggingMidiPorts.h"
#include "ui/options/EditorOptions.h"
#include <memory>

namespace vexlar
{
class SimulatedDevices;
}

namespace omro
{

// What the editor's options set up for one run, undone when this object goes: the simulated devices
// in place of the system's MIDI ports, a MIDI log around the ports in use, another firmware server.
// Must outlive everything that opens ports.
class EditorEnvironment
{
public:
    EditorEnvironment();
    ~EditorEnvironment();

    // Fails, having set up nothing, when the MIDI log cannot be opened.
    juce::Result apply (const EditorOptions& options);

    // The simulated devices of --simulate, or null.
    vexlar::SimulatedDevices* getSimulatedDevices() const     { return simulated.get(); }

private:
    void undo();

    std::unique_ptr<vexlar::SimulatedDevices> simulated;
    std::unique_ptr<ScopedMidiPorts> simulatedInPlace;
    std::unique_ptr<LoggingMidiPorts> logging;
    std::unique_ptr<ScopedMidiPorts> loggingInPlace;
    bool serverSet = false;

    JUCE_DECLARE_NON_COPYABLE (EditorEnvironment)
};

} // namespace omro
