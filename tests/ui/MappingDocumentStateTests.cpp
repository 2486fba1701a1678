#include "ui/UiTestSupport.h"
#include "ui/MappingDocumentState.h"
#include "ui/MappingFolder.h"

// The editor's file jobs on their own, without a panel or a window.
namespace omro::test
{

namespace
{
    class DocumentState : public ModelTest
    {
    protected:
        void SetUp() override
        {
            folder = temporaryFolder().getChildFile ("document-state");
            folder.deleteRecursively();
            ASSERT_TRUE (folder.createDirectory());
            MappingFolder::getStoreFile().deleteFile();
        }

        void TearDown() override
        {
            ModelTest::TearDown();
            MappingFolder::getStoreFile().deleteFile();
        }

        // A mapping file of the mode whose control 1 carries the value.
        juce::File writeMap (ControlMode mode, int value, const juce::String& name)
        {
            MappingTree map (mode);
            map.findControl (1).setProperty (ids::value, value, nullptr);
            const auto file = folder.getChildFile (name);
            EXPECT_TRUE (map.createXml()->writeTo (file));
            return file;
        }

        static void changeControl1 (ControlMode mode, int value)
        {
            model().setMode (mode);
            model().getCurrentMap().getChildWithName (ids::controls).getChild (0).setProperty (ids::value, value, nullptr);
        }

        juce::File folder;
        MappingDocumentState state { model() };
    };
}

TEST_F (DocumentState, TheQuestionNamesTheModeAndCountsOnlyLoadsAndSaves)
{
    EXPECT_EQ (MappingDocumentState::questionTitle, "Unsaved Mapping");

    const std::pair<ControlMode, const char*> cases[] {
        { mcpMode, "The MCP mapping has changed since it was last loaded or saved. Save it?" },
        { logicMode, "The Logic mapping has changed since it was last loaded or saved. Save it?" },
        { huiMode, "The HUI mapping has changed since it was last loaded or saved. Save it?" },
        { userDefinedMode, "The User Defined (MCP) mapping has changed since it was last loaded or saved. Save it?" },
    };

    for (const auto& [mode, text] : cases)
        EXPECT_EQ (MappingDocumentState::questionFor (mode), text);
}

TEST_F (DocumentState, ALoadAsksOnlyAboutTheChangedMapOfTheFilesOwnMode)
{
    const auto userFile = writeMap (userDefinedMode, 20, "user.omro");
    const auto notAMap = folder.getChildFile ("text.omro");
    ASSERT_TRUE (notAMap.replaceWithText ("not a map"));

    // Nothing changed: nothing to ask.
    EXPECT_FALSE (state.modeToAskAboutBeforeLoading (userFile).has_value());

    // Another mode's map changed, and the shown one: still nothing, the file replaces neither.
    changeControl1 (mcpMode, 5);
    EXPECT_TRUE (state.isChanged (mcpMode));
    EXPECT_FALSE (state.modeToAskAboutBeforeLoading (userFile).has_value());

    // The map of the file's mode changed, while another is shown: that one.
    changeControl1 (userDefinedMode, 9);
    model().setMode (logicMode);
    EXPECT_EQ (state.modeToAskAboutBeforeLoading (userFile), std::optional<ControlMode> (userDefinedMode));

    // A file that would not load replaces nothing.
    EXPECT_FALSE (state.modeToAskAboutBeforeLoading (notAMap).has_value());
    EXPECT_FALSE (state.modeToAskAboutBeforeLoading (folder.getChildFile ("missing.omro")).has_value());

    // Loaded, the map is as the file has it: unchanged.
    ASSERT_TRUE (state.load (userFile).wasOk());
    EXPECT_FALSE (state.isChanged (userDefinedMode));
    EXPECT_FALSE (state.modeToAskAboutBeforeLoading (userFile).has_value());
}

TEST_F (DocumentState, EachMapKeepsTheFileItWasLastLoadedFromOrSavedToAndSaveProposesIt)
{
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    const auto defaultFolder = documents.isDirectory() ? documents : juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    // Nothing kept, in this run or an earlier one: the mode's name in the documents folder.
    EXPECT_EQ (state.getFolderToOpenFrom(), defaultFolder);
    EXPECT_EQ (state.getFileToPropose (mcpMode), defaultFolder.getChildFile ("MCP.omro"));
    EXPECT_EQ (state.getLastFile (mcpMode), juce::File());

    // A folder kept from an earlier run: the mode's name there.
    ASSERT_TRUE (MappingFolder::remember (folder.getChildFile ("earlier.omro")));
    EXPECT_EQ (state.getFolderToOpenFrom(), folder);
    EXPECT_EQ (state.getFileToPropose (userDefinedMode), folder.getChildFile ("User Defined (MCP).omro"));

    // Loaded: that file, for its own mode only.
    const auto sub = folder.getChildFile ("sub");
    ASSERT_TRUE (sub.createDirectory());
    const auto logicFile = writeMap (logicMode, 3, "sub/live.omro");
    ASSERT_TRUE (state.load (logicFile).wasOk());
    EXPECT_EQ (state.getLastFile (logicMode), logicFile);
    EXPECT_EQ (state.getFileToPropose (logicMode), logicFile);
    EXPECT_EQ (state.getFolderToOpenFrom(), sub);
    EXPECT_EQ (state.getFileToPropose (mcpMode), sub.getChildFile ("MCP.omro"));

    // Saved: the current mode's map now belongs to the saved file.
    model().setMode (mcpMode);
    const auto saved = folder.getChildFile ("mine.omro");
    ASSERT_TRUE (state.save (saved).wasOk());
    EXPECT_EQ (state.getFileToPropose (mcpMode), saved);
    EXPECT_EQ (state.getFileToPropose (logicMode), logicFile);
    EXPECT_EQ (MappingFolder::load(), folder);

    // What fails keeps nothing.
    const auto before = state.getLastFile (mcpMode);
    EXPECT_TRUE (state.load (folder.getChildFile ("missing.omro")).failed());
    EXPECT_TRUE (state.save (folder.getChildFile ("mine.omro").getChildFile ("inside-a-file.omro")).failed());
    EXPECT_EQ (state.getLastFile (mcpMode), before);
    EXPECT_EQ (MappingFolder::load(), folder);

    // Another state, as in another run, knows the folder but no file.
    MappingDocumentState later (model());
    EXPECT_EQ (later.getLastFile (mcpMode), juce::File());
    EXPECT_EQ (later.getFileToPropose (mcpMode), folder.getChildFile ("MCP.omro"));
}

TEST_F (DocumentState, ANameNotEndingInOmroGetsIt)
{
    struct Case { const char* chosen; const char* result; };
    const Case cases[] {
        { "mymap", "mymap.omro" },
        { "mymap.omro", "mymap.omro" },
        { "my.map", "my.map.omro" },
        { "MCP.omro", "MCP.omro" },
        { "MCP.OMRO", "MCP.OMRO" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (MappingDocumentState::withMappingExtension (folder.getChildFile (c.chosen)), folder.getChildFile (c.result)) << c.chosen;
}

} // namespace omro::test
