#include "ui/UiTestSupport.h"
#include "ui/MappingFileFlows.h"

// Load File, Save File and the questions before changed work is lost, without a panel: what the user is
// asked and in which order, and when the panel is told to show another mode or map.
namespace omro::test
{

namespace
{
    class FileFlows : public ModelTest
    {
    protected:
        void SetUp() override
        {
            folder = temporaryFolder().getChildFile ("file-flows");
            folder.deleteRecursively();
            ASSERT_TRUE (folder.createDirectory());
            flows.onMapReplaced = [this] { replacedTo.add (model().getMode()); };
        }

        static void changeControl1 (ControlMode mode, int value)
        {
            model().setMode (mode);
            currentMap().findControl (1).setProperty (ids::value, value, nullptr);
        }

        juce::File folder;
        FakePrompts prompts;
        MappingFileFlows flows { model(), prompts };
        // The model's mode each time the panel was told to show it.
        juce::Array<int> replacedTo;
    };

    using Choice = UserPrompts::SaveChoice;
}

// With the MCP and the HUI maps changed and Logic shown.
TEST_F (FileFlows, TheQuestionsBeforeLossGoThroughTheChangedMapsInModeOrderUntilOneIsCancelled)
{
    struct Case
    {
        const char* what;
        std::vector<Choice> answers;
        const char* savedAs;    // what the save chooser returns; nullptr dismisses it
        bool goesOn;
        std::vector<ControlMode> asked;
        juce::Array<int> replacedTo;
    };

    const Case cases[] {
        { "Discard, Discard",            { Choice::discard, Choice::discard }, nullptr,    true,  { mcpMode, huiMode }, {} },
        { "Cancel: HUI is not asked",    { Choice::cancel },                   nullptr,    false, { mcpMode },          {} },
        { "Discard, Cancel",             { Choice::discard, Choice::cancel },  nullptr,    false, { mcpMode, huiMode }, {} },
        { "Save, the chooser dismissed", { Choice::save },                     nullptr,    false, { mcpMode },          { mcpMode } },
        { "Save, then Discard",          { Choice::save, Choice::discard },    "mcp.omro", true,  { mcpMode, huiMode }, { mcpMode } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        changeControl1 (mcpMode, 5);
        changeControl1 (huiMode, 6);
        model().setMode (logicMode);
        replacedTo.clear();
        prompts.saveQuestions.clear();
        prompts.saveAnswers = c.answers;

        // The chooser opens with the map it saves shown, and the panel told so first.
        juce::Array<int> shownAtChooser, toldBeforeChooser;
        prompts.onChooseFile = [&] (const juce::String&)
        {
            shownAtChooser.add (model().getMode());
            toldBeforeChooser = replacedTo;
            return c.savedAs != nullptr ? folder.getChildFile (c.savedAs) : juce::File();
        };

        EXPECT_EQ (flows.askToSaveChanges(), c.goesOn);

        ASSERT_EQ (prompts.saveQuestions.size(), c.asked.size());

        for (size_t i = 0; i < c.asked.size(); ++i)
        {
            EXPECT_EQ (prompts.saveQuestions[i].title, MappingDocumentState::questionTitle);
            EXPECT_EQ (prompts.saveQuestions[i].message, MappingDocumentState::questionFor (c.asked[i]));
        }

        EXPECT_EQ (replacedTo, c.replacedTo);
        EXPECT_EQ (shownAtChooser, c.replacedTo);
        EXPECT_EQ (toldBeforeChooser, c.replacedTo);

        if (c.savedAs != nullptr)
        {
            EXPECT_EQ (juce::parseXML (folder.getChildFile (c.savedAs))->getStringAttribute ("mode"), modeKey (mcpMode));
            EXPECT_FALSE (model().isMapChanged (mcpMode));
        }

        TearDown();
    }
}

// Every load is followed by the panel showing the model's mode, a failed one too; nothing else is.
TEST_F (FileFlows, EveryLoadTellsThePanelAndAnAnswerThatStopsItDoesNot)
{
    MappingTree logicMap (logicMode);
    logicMap.findControl (1).setProperty (ids::value, 30, nullptr);
    const auto logicFile = folder.getChildFile ("logic.omro");
    ASSERT_TRUE (logicMap.createXml()->writeTo (logicFile));
    const auto notAMap = folder.getChildFile ("text.omro");
    ASSERT_TRUE (notAMap.replaceWithText ("not a map"));

    struct Case { const char* what; juce::File chosen; bool logicChanged; Choice answer; size_t asked, warned; juce::Array<int> replacedTo; };
    const Case cases[] {
        { "the chooser dismissed",             juce::File(), false, Choice::cancel,  0, 0, {} },
        { "a file that loads",                 logicFile,    false, Choice::cancel,  0, 0, { logicMode } },
        { "a file that does not load",         notAMap,      false, Choice::cancel,  0, 1, { mcpMode } },
        { "its mode's map changed, Cancel",    logicFile,    true,  Choice::cancel,  1, 0, {} },
        { "its mode's map changed, Discard",   logicFile,    true,  Choice::discard, 1, 0, { logicMode } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        if (c.logicChanged)
            changeControl1 (logicMode, 9);

        model().setMode (mcpMode);
        replacedTo.clear();
        prompts.saveQuestions.clear();
        prompts.warnings.clear();
        prompts.saveAnswers = { c.answer };
        prompts.fileToChoose = c.chosen;

        flows.loadFile();

        EXPECT_EQ (prompts.saveQuestions.size(), c.asked);
        ASSERT_EQ (prompts.warnings.size(), c.warned);
        EXPECT_EQ (replacedTo, c.replacedTo);

        if (c.warned > 0)
        {
            EXPECT_EQ (prompts.warnings[0].title, "Load Mapping");
        }

        TearDown();
    }
}

// Where the editor cannot ask, the changed maps are kept with the files they came from; the next start
// offers them back once, and Save then proposes those files again.
TEST_F (FileFlows, UnsavedMapsAreKeptOfferedBackOnceAndRestoredAsStillUnsaved)
{
    const auto kept = folder.getChildFile ("unsaved-mappings.xml");
    const auto hui = folder.getChildFile ("live hui.omro");

    // HUI loaded from a file, then changed; User Defined changed and never saved; MCP unchanged.
    MappingTree huiMap (huiMode);
    ASSERT_TRUE (huiMap.createXml()->writeTo (hui));
    flows.openMappingFile (hui);
    changeControl1 (huiMode, 6);
    changeControl1 (userDefinedMode, 7);

    for (const bool restore : { false, true })
    {
        SCOPED_TRACE (restore ? "Restore" : "Discard");
        ASSERT_TRUE (flows.keepUnsavedMaps (kept).wasOk());
        ASSERT_TRUE (kept.existsAsFile());

        // A fresh start: every map as built in.
        TearDown();
        MappingFileFlows fresh (model(), prompts);
        prompts.restoreQuestions.clear();
        prompts.restoreAnswer = restore;

        ASSERT_TRUE (fresh.offerUnsavedMaps (kept).wasOk());
        ASSERT_EQ (prompts.restoreQuestions.size(), 1u);
        EXPECT_EQ (prompts.restoreQuestions[0].title, "Restore Unsaved Mapping");
        EXPECT_EQ (prompts.restoreQuestions[0].message,
                   "Omro was closed with unsaved changes to the HUI mapping (live hui.omro) and the User Defined (MCP) "
                   "mapping. Restore them?");
        EXPECT_FALSE (kept.exists()) << "offered again at the next start";

        EXPECT_EQ (model().isMapChanged (huiMode), restore);
        EXPECT_EQ (model().isMapChanged (userDefinedMode), restore);
        EXPECT_FALSE (model().isMapChanged (mcpMode));

        if (restore)
        {
            EXPECT_EQ ((int) MappingTree (model().getModes().getChildWithProperty (ids::mode, modeKey (huiMode))).findControl (1)[ids::value], 6);
            EXPECT_EQ ((int) MappingTree (model().getModes().getChildWithProperty (ids::mode, modeKey (userDefinedMode))).findControl (1)[ids::value], 7);
            EXPECT_EQ (fresh.getDocuments().getFileToPropose (huiMode), hui);

            // The next start has nothing to offer.
            prompts.restoreQuestions.clear();
            EXPECT_TRUE (fresh.offerUnsavedMaps (kept).wasOk());
            EXPECT_TRUE (prompts.restoreQuestions.empty());
        }
        else
        {
            changeControl1 (huiMode, 6);
            changeControl1 (userDefinedMode, 7);
            flows.openMappingFile (hui);
            changeControl1 (huiMode, 6);
        }
    }

    // Nothing changed: nothing is written, and an earlier run's file not yet offered back stays.
    TearDown();
    ASSERT_TRUE (kept.replaceWithText ("earlier"));
    ASSERT_TRUE (flows.keepUnsavedMaps (kept).wasOk());
    EXPECT_EQ (kept.loadFileAsString(), "earlier");
}

TEST_F (FileFlows, AFileOfUnsavedMapsThatCannotBeReadAsksNothingAndSaysWhy)
{
    const auto kept = folder.getChildFile ("unsaved-mappings.xml");
    ASSERT_TRUE (kept.replaceWithText ("<unsaved-mappings><unsaved><map"));

    const auto offered = flows.offerUnsavedMaps (kept);
    EXPECT_TRUE (offered.failed());
    EXPECT_TRUE (offered.getErrorMessage().contains (kept.getFullPathName())) << offered.getErrorMessage();
    EXPECT_TRUE (prompts.restoreQuestions.empty());
    EXPECT_TRUE (replacedTo.isEmpty());
}

} // namespace omro::test
