#pragma once

#include "simulation/SimulatedSurface.h"
#include "simulation/SimulatedBootloader.h"

namespace vexlar
{

// A ZentrolaPro X or XS with its bootloader, as a user's computer meets it: under its own port name it
// takes mapping transfers (decoded as SimulatedSurface decodes them); its enter-upgrade request makes
// those ports go away and the "Vexlar firmware upgrade" ports appear, served by the bootloader, until a
// confirmed reset brings its own ports back.
class SimulatedUpgradableSurface final : public omro::VirtualDevice
{
public:
    // The product follows from the port name ("Zentrola Pro X", "Zentrola Pro XS"). One that starts in
    // upgrade mode is a surface whose upload was cut short, powered on again.
    explicit SimulatedUpgradableSurface (const juce::String& portName, bool startInUpgradeMode = false);
    ~SimulatedUpgradableSurface() override;

    juce::String getPortName() const                { return portName; }
    omro::SimulatedSurface& getSurface()            { return surface; }
    SimulatedBootloader& getBootloader()            { return bootloader; }

    // A touch of a control of the running surface (SimulatedSurface::touch); nothing in upgrade mode.
    void touch (int id);

    juce::StringArray getOutputPortNames() const override;
    juce::StringArray getInputPortNames() const override;
    void messageReceived (const juce::String& portName, const juce::MidiMessage& message) override;
    bool canOpenOutput (const juce::String& portName) const override;

private:
    const juce::String portName;
    omro::SimulatedSurface surface;
    SimulatedBootloader bootloader;

    JUCE_DECLARE_NON_COPYABLE (SimulatedUpgradableSurface)
};

} // namespace vexlar
