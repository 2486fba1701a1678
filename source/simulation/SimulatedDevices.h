#pragma once

#include "simulation/SimulatedUpgradableSurface.h"

namespace vexlar
{

// The devices of omro --simulate: a ZentrolaPro X and a ZentrolaPro XS, each with its bootloader, on
// virtual ports of their own and nothing else.
class SimulatedDevices
{
public:
    static constexpr const char* xPortName = "Zentrola Pro X";
    static constexpr const char* xsPortName = "Zentrola Pro XS";

    SimulatedDevices();
    ~SimulatedDevices();

    omro::VirtualMidiPorts& getPorts()                  { return ports; }
    SimulatedUpgradableSurface& getX()                  { return x; }
    SimulatedUpgradableSurface& getXS()                 { return xs; }

private:
    // The host outlives the devices, which leave it when destroyed.
    omro::VirtualMidiPorts ports;
    SimulatedUpgradableSurface x { xPortName }, xs { xsPortName };

    JUCE_DECLARE_NON_COPYABLE (SimulatedDevices)
};

} // namespace vexlar
