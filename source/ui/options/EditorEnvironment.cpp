/*
 * Puts the options of a run into effect and takes them back. apply() layers from the inside out:
 * simulated ports, the log around them, then the server address. undo() peels the layers off and
 * serves apply(), its failure path and the destructor alike.
 */
#include "ui/options/EditorEnvironment.h"
#include "simulation/SimulatedDevices.h"
#include "firmware/FirmwareCatalogue.h"

namespace omro
{

EditorEnvironment::EditorEnvironment() = default;

EditorEnvironment::~EditorEnvironment()
{
    undo();
}

juce::Result EditorEnvironment::apply (const EditorOptions& options)
{
    undo();

    if (options.simulate)
    {
        simulated = std::make_unique<vexlar::SimulatedDevices>();
        simulatedInPlace = std::make_unique<ScopedMidiPorts> (simulated->getPorts());
    }

    // Around whatever ports are in use, so that it records the simulated devices' traffic too.
    if (options.midiLog != juce::File())
    {
        logging = std::make_unique<LoggingMidiPorts> (MidiPorts::current(), options.midiLog, LoggingMidiPorts::FileMode::append);

        if (logging->getLogResult().failed())
        {
            // Copied before undo() destroys the log it comes from.
            const auto result = logging->getLogResult();
            undo();
            return result;
        }

        loggingInPlace = std::make_unique<ScopedMidiPorts> (*logging);
    }

    if (options.firmwareServer.isNotEmpty())
    {
        vexlar::setFirmwareServerBaseUrl (options.firmwareServer);
        serverSet = true;
    }

    return juce::Result::ok();
}

void EditorEnvironment::undo()
{
    // The log comes off before the ports it wraps, and each scope before the object it was given.
    loggingInPlace.reset();
    logging.reset();
    simulatedInPlace.reset();
    simulated.reset();

    if (serverSet)
        vexlar::setFirmwareServerBaseUrl ({});

    serverSet = false;
}

} // namespace omro
