#include "simulation/SimulatedUpgradableSurface.h"

namespace vexlar
{

SimulatedUpgradableSurface::SimulatedUpgradableSurface (const juce::String& name, bool startInUpgradeMode)
    : portName (name), surface (name), bootloader (name, startInUpgradeMode)
{
    adoptPart (bootloader);
    adoptPart (surface);
}

void SimulatedUpgradableSurface::touch (int id)
{
    if (! bootloader.isInUpgradeMode())
        surface.touch (id);
}

SimulatedUpgradableSurface::~SimulatedUpgradableSurface()
{
    detachFromHost();
}

// The bootloader names the ports of both modes.
juce::StringArray SimulatedUpgradableSurface::getOutputPortNames() const   { return bootloader.getOutputPortNames(); }
juce::StringArray SimulatedUpgradableSurface::getInputPortNames() const    { return bootloader.getInputPortNames(); }

void SimulatedUpgradableSurface::messageReceived (const juce::String& port, const juce::MidiMessage& message)
{
    if (bootloader.isInUpgradeMode())
    {
        bootloader.messageReceived (port, message);
        return;
    }

    // The bootloader watches the running surface's stream for its request; the request itself is no
    // part of a mapping transfer.
    bootloader.messageReceived (port, message);

    if (! bootloader.isInUpgradeMode())
        surface.messageReceived (port, message);
}

bool SimulatedUpgradableSurface::canOpenOutput (const juce::String& port) const
{
    return bootloader.isInUpgradeMode() || surface.canOpenOutput (port);
}

} // namespace vexlar
