#include "device/MappingTransfer.h"
#include "device/MidiHex.h"
#include "simulation/SimulatedSurface.h"
#include "model/MappingTree.h"

#include <gtest/gtest.h>

using namespace omro;

namespace
{
    juce::StringArray touchBytes (const SimulatedSurface& surface, int id)
    {
        juce::StringArray lines;
        for (const auto& m : surface.touchMessages (id))
            lines.add (toHexBytes (m));
        return lines;
    }

    void receive (SimulatedSurface& surface, const juce::ValueTree& map, int mode)
    {
        for (const auto& item : buildTransfer (map, mode, 94))
            surface.messageReceived (surface.getPortName(), item.message);

        ASSERT_TRUE (surface.getLastTransfer().isGood()) << surface.getLastTransfer().problems.joinIntoString ("\n");
    }

    class SurfaceTouch : public ::testing::Test
    {
    protected:
        void SetUp() override      { surface.setPauseNeeded (0); }
        void TearDown() override   { resetMcpTables(); }
        SimulatedSurface surface;
    };
}

// What a control sends follows the map the surface last took in full, as on the hardware.
TEST_F (SurfaceTouch, SendsWhatTheHeldMapGivesTheControl)
{
    // Out of the box: the factory MCP map (REC 3 is note 2 on channel 1; a knob turns a step).
    EXPECT_EQ (touchBytes (surface, 3), juce::StringArray ({ "90 02 7F", "90 02 00" }));
    EXPECT_EQ (touchBytes (surface, 95), juce::StringArray ({ "B0 10 01" }));
    EXPECT_EQ (touchBytes (surface, 104), juce::StringArray ({ "E0 00 40" }));

    MappingTree map (userDefinedMode);
    setTableType (userDefinedMode, 3, MessageType::cc);
    setTableChannel (userDefinedMode, 3, 5);
    map.findControl (3).setProperty (ids::value, 7, nullptr);
    setTableType (userDefinedMode, 4, MessageType::program);
    map.findControl (4).setProperty (ids::value, 9, nullptr);
    receive (surface, map, userDefinedMode);

    EXPECT_EQ (touchBytes (surface, 3), juce::StringArray ({ "B4 07 7F", "B4 07 00" }));
    EXPECT_EQ (touchBytes (surface, 4), juce::StringArray ({ "C0 09" }));

    // A transfer cut short is not taken in: the map before it holds.
    const auto transfer = buildTransfer (MappingTree (mcpMode), mcpMode, 94);
    for (size_t i = 0; i < 100; ++i)
        surface.messageReceived (surface.getPortName(), transfer[i].message);

    EXPECT_EQ (touchBytes (surface, 3), juce::StringArray ({ "B4 07 7F", "B4 07 00" }));
}

TEST_F (SurfaceTouch, SendsNothingUnderAHuiMapOrForNoControl)
{
    receive (surface, MappingTree (huiMode), huiMode);
    EXPECT_TRUE (touchBytes (surface, 1).isEmpty());

    surface.clear();
    EXPECT_TRUE (touchBytes (surface, 0).isEmpty());
    EXPECT_TRUE (touchBytes (surface, 115).isEmpty());
}
