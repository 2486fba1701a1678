#pragma once

#include "device/MidiPorts.h"
#include "simulation/SimulatedSurface.h"
#include "simulation/VirtualMidiPorts.h"
#include "model/ZentrolaProX.h"
#include "support/ScratchFolder.h"
#include <gtest/gtest.h>

namespace omro::test
{

// The model exists once per process: its settings go to a temporary folder, and it is deleted (writing
// them there) when the test program ends.
class ModelEnvironment final : public ::testing::Environment
{
public:
    void SetUp() override
    {
        settings = std::make_unique<ScratchFolder> ("omro-test-settings");
        ZentrolaProX::setSettingsFolderOverride (settings->getFolder());
    }

    void TearDown() override
    {
        ZentrolaProX::deleteInstance();
        ZentrolaProX::setSettingsFolderOverride ({});
        settings.reset();
    }

private:
    std::unique_ptr<ScratchFolder> settings;
};

inline ::testing::Environment* const modelEnvironment = ::testing::AddGlobalTestEnvironment (new ModelEnvironment());

// Puts the model back as a test found it: MCP current, the X model, no device, every map and table at
// its defaults.
inline void restoreModelDefaults()
{
    auto* model = ZentrolaProX::getInstance();
    auto modes = model->getModes();

    for (int i = 0; i < modes.getNumChildren(); ++i)
        MappingTree (modes.getChild (i)).applyModeDefaults();

    model->setMode (mcpMode);
    model->setProductCode (94);
    model->setDeviceName ({});
}

// A simulated surface, reachable through MidiPorts::current() while this object lives.
struct SurfaceOnVirtualPorts
{
    explicit SurfaceOnVirtualPorts (const juce::String& name = "Zentrola Pro X")
        : surface (name)
    {
        ports.attach (surface);
    }

    VirtualMidiPorts ports;
    SimulatedSurface surface;
    ScopedMidiPorts inPlace { ports };
};

} // namespace omro::test
