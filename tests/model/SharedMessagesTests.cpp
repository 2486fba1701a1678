#include "model/SharedMessages.h"
#include "model/MappingTree.h"

#include <gtest/gtest.h>

using namespace omro;

namespace
{
    // One control's message as a test sets it: in the MCP family the working table gets type and channel
    // and the node the value; in HUI only the node's value (the function) counts.
    struct Edit
    {
        int id, type, channel, value;
    };

    struct Case
    {
        const char* name;
        ControlMode mode;
        std::vector<Edit> edits;
        // Each expected group: its description and its ids.
        std::vector<std::pair<const char*, std::vector<int>>> groups;
        int product = 94;
    };

    MappingTree mapWith (const Case& c)
    {
        MappingTree map (c.mode);

        for (const auto& e : c.edits)
        {
            if (! isHuiMode (c.mode))
            {
                setTableType (c.mode, e.id, e.type);
                setTableChannel (c.mode, e.id, e.channel);
            }

            map.findControl (e.id).setProperty (ids::value, e.value, nullptr);
        }

        return map;
    }

    class SharedMessages : public ::testing::TestWithParam<Case>
    {
    protected:
        void TearDown() override { resetMcpTables(); }
    };
}

TEST_P (SharedMessages, GroupsTheControlsThatSendOneMessage)
{
    const auto& c = GetParam();
    const auto map = mapWith (c);
    const auto groups = findSharedMessages (c.mode, map, c.product);

    std::vector<std::pair<juce::String, std::vector<int>>> found;
    for (const auto& g : groups)
        found.emplace_back (g.description, std::vector<int> (g.ids.begin(), g.ids.end()));

    std::vector<std::pair<juce::String, std::vector<int>>> expected;
    for (const auto& [description, ids] : c.groups)
        expected.emplace_back (description, ids);

    EXPECT_EQ (found, expected);

    // Each control of a group is found again from its message, and nothing else is (on the X, which
    // has every control).
    if (c.product == 94)
    {
        for (const auto& g : groups)
            EXPECT_EQ (controlsSending (c.mode, map, g.message), g.ids) << g.description;
    }
}

INSTANTIATE_TEST_SUITE_P (Maps, SharedMessages, ::testing::Values (
    Case { "McpFactory", mcpMode, {}, {} },
    Case { "LogicFactory", logicMode, {}, {} },
    Case { "HuiFactory", huiMode, {}, {} },
    Case { "UserDefinedFactory", userDefinedMode, {}, {} },
    Case { "RecOneAndTwoOnCc7Channel5", userDefinedMode,
           { { 1, MessageType::cc, 5, 7 }, { 2, MessageType::cc, 5, 7 } },
           { { "CC 7, channel 5", { 1, 2 } } } },
    Case { "SameValueOtherTypeOrChannelIsNoOverlap", userDefinedMode,
           { { 1, MessageType::cc, 5, 7 }, { 2, MessageType::cc, 6, 7 }, { 3, MessageType::program, 5, 7 } },
           {} },
    Case { "ThreeControlsOneNoteAndTwoProgramChanges", userDefinedMode,
           { { 1, MessageType::note, 2, 60 }, { 9, MessageType::note, 2, 60 }, { 95, MessageType::cc, 3, 10 },
             { 17, MessageType::program, 4, 3 }, { 113, MessageType::program, 4, 3 }, { 96, MessageType::cc, 3, 11 },
             { 25, MessageType::note, 2, 60 } },
           { { "Note C(4), channel 2", { 1, 9, 25 } }, { "Program 3, channel 4", { 17, 113 } } } },
    // Pitch bend carries the fader's position, so faders on one channel clash whatever their values.
    Case { "PitchBendFadersOnOneChannel", userDefinedMode,
           { { 104, MessageType::pitch, 12, 0 }, { 105, MessageType::pitch, 12, 90 } },
           { { "Pitch bend, channel 12", { 104, 105 } } } },
    // Locked controls send placeholders the editor never offers to change.
    Case { "LockedControlsAreLeftOut", userDefinedMode,
           { { 43, MessageType::cc, 5, 7 }, { 75, MessageType::cc, 5, 7 }, { 2, MessageType::cc, 5, 7 } },
           {} },
    // The scan runs to the last control.
    Case { "UserBSharesWithRecOne", userDefinedMode,
           { { 1, MessageType::cc, 5, 7 }, { 114, MessageType::cc, 5, 7 } },
           { { "CC 7, channel 5", { 1, 114 } } } },
    // The XS has no jog wheel, master fader or function keys: what they would send clashes with nothing.
    Case { "JogWheelAndMasterFaderOnTheX", userDefinedMode,
           { { 103, MessageType::cc, 5, 7 }, { 1, MessageType::cc, 5, 7 }, { 112, MessageType::cc, 5, 7 },
             { 79, MessageType::cc, 5, 7 } },
           { { "CC 7, channel 5", { 1, 79, 103, 112 } } } },
    Case { "JogWheelAndMasterFaderNotOnTheXs", userDefinedMode,
           { { 103, MessageType::cc, 5, 7 }, { 1, MessageType::cc, 5, 7 }, { 112, MessageType::cc, 5, 7 },
             { 79, MessageType::cc, 5, 7 }, { 2, MessageType::cc, 5, 8 }, { 114, MessageType::cc, 5, 8 } },
           { { "CC 8, channel 5", { 2, 114 } } }, 130 },
    Case { "HuiTwoButtonsOneFunction", huiMode,
           { { 1, 0, 0, 20 }, { 2, 0, 0, 20 } },
           { { "REC.2", { 1, 2 } } } },
    // The user switches have no function in HUI, and "(nil)" sends nothing.
    Case { "HuiUserSwitchesAndNilAreLeftOut", huiMode,
           { { 113, 0, 0, 19 }, { 114, 0, 0, 19 }, { 5, 0, 0, 18 }, { 6, 0, 0, 18 } },
           {} }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (MessageDescriptions, NameTheMessageAsTheHostSeesIt)
{
    EXPECT_EQ (describeMessage (mcpMode, { MessageType::note, 1, 0 }), "Note C(-1), channel 1");
    EXPECT_EQ (describeMessage (userDefinedMode, { MessageType::cc, 16, 127 }), "CC 127, channel 16");
    EXPECT_EQ (describeMessage (logicMode, { MessageType::program, 3, 5 }), "Program 5, channel 3");
    EXPECT_EQ (describeMessage (mcpMode, { MessageType::pitch, 9, 0 }), "Pitch bend, channel 9");
    EXPECT_EQ (describeMessage (huiMode, { 0, 0, 19 }), huiFunctionName (19));
    EXPECT_EQ (describeMessage (mcpMode, { 0, 4, 1 }), "(nil)");
}

TEST (MessageDescriptions, WithoutTheChannelForAListThatShowsItApart)
{
    EXPECT_EQ (describeMessageWithoutChannel (mcpMode, { MessageType::note, 1, 61 }), "Note C#(4)");
    EXPECT_EQ (describeMessageWithoutChannel (userDefinedMode, { MessageType::cc, 16, 127 }), "CC 127");
    EXPECT_EQ (describeMessageWithoutChannel (logicMode, { MessageType::program, 3, 5 }), "Program 5");
    EXPECT_EQ (describeMessageWithoutChannel (mcpMode, { MessageType::pitch, 9, 0 }), "Pitch bend");
    EXPECT_EQ (describeMessageWithoutChannel (huiMode, { 0, 0, 19 }), huiFunctionName (19));
    EXPECT_EQ (describeMessageWithoutChannel (mcpMode, { 0, 4, 1 }), "(nil)");
}
