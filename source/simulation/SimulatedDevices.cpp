/*
 * Puts both simulated surfaces on the shared virtual ports at construction.
 */
#include "simulation/SimulatedDevices.h"

namespace vexlar
{

SimulatedDevices::SimulatedDevices()
{
    ports.attach (x);
    ports.attach (xs);
}

SimulatedDevices::~SimulatedDevices() = default;

} // namespace vexlar
