/*
 * Writes unsaved maps to a file in the settings folder, reads them back, and puts one back into
 * the model. UnsavedMaps::write takes pairs of a map tree and the file it came from, and read
 * fills a vector with the same pairs. The tests also feed read with texts and files it has to
 * refuse, then check what restoreMapping does to the mode, the map, the working table and the undo
 * history.
 */
#include "model/UnsavedMaps.h"
#include "ModelTestSupport.h"
#include "support/NonRegularFiles.h"

using namespace omro;
using namespace omro::test;

namespace
{
    struct Unsaved : public FreshModelTest
    {
        // The returned ValueTree is a shared handle, so the nodes outlive the local MappingTree.
        // The edit passes no undo manager and so cannot be undone.
        static juce::ValueTree userDefinedMapWithRec1 (int value)
        {
            MappingTree map (userDefinedMode);
            map.findControl (1).setProperty (ids::value, value, nullptr);
            return map.getTree();
        }

        const TempFolder& folder = settingsFolder;
    };
}

TEST_F (Unsaved, TheMapsComeBackAsWrittenWithTheFileEachCameFrom)
{
    const auto file = folder.file (UnsavedMaps::fileName);
    const auto mine = folder.file ("my map.omro");
    MappingTree hui (huiMode);
    hui.findControl (3).setProperty (ids::value, 17, nullptr);

    // The second map has no file, and the empty File must come back as such, not as a path.
    ASSERT_TRUE (UnsavedMaps::write (file, { { userDefinedMapWithRec1 (42), mine }, { hui.getTree(), {} } }).wasOk());

    std::vector<UnsavedMaps::Entry> read;
    ASSERT_TRUE (UnsavedMaps::read (file, read).wasOk());
    ASSERT_EQ (read.size(), 2u);
    EXPECT_EQ (MappingTree (read[0].map).getMode(), userDefinedMode);
    EXPECT_EQ ((int) MappingTree (read[0].map).findControl (1)[ids::value], 42);
    EXPECT_EQ (read[0].lastFile, mine);
    EXPECT_EQ (MappingTree (read[1].map).getMode(), huiMode);
    EXPECT_EQ ((int) MappingTree (read[1].map).findControl (3)[ids::value], 17);
    EXPECT_EQ (read[1].lastFile, juce::File());

    // Nothing left to keep: the file goes, and no file reads as no map.
    ASSERT_TRUE (UnsavedMaps::write (file, {}).wasOk());
    EXPECT_FALSE (file.exists());
    // The vector still holds the two entries read above, so read has to empty it when the file is
    // gone.
    EXPECT_TRUE (UnsavedMaps::read (file, read).wasOk());
    EXPECT_TRUE (read.empty());
}

TEST_F (Unsaved, AFileThatIsNoneOfOursIsRefusedByNameAndABrokenMapInItIsLeftOut)
{
    const auto file = folder.file (UnsavedMaps::fileName);
    // Well-formed, but its map has no controls, so this is the entry that gets dropped below. The
    // juce::String in the middle is what lets + join the literals.
    const auto validEntry = "<unsaved><map mode=\"user-defined\">" + juce::String ("<controls/>") + "</map></unsaved>";

    struct Case { const char* what; juce::String text; };
    // A real entry is five elements deep (unsaved-mappings, unsaved, map, controls, control); the
    // nested case goes to seven.
    const Case cases[] {
        { "not XML",              "unsaved maps" },
        { "cut short",            "<unsaved-mappings><unsaved>" },
        { "another document",     "<map mode=\"mackie\"/>" },
        { "an entity",            "<!DOCTYPE x [<!ENTITY e \"e\">]><unsaved-mappings>&e;</unsaved-mappings>" },
        { "nested too deep",      "<unsaved-mappings><a><b><c><d><e><f/></e></d></c></b></a></unsaved-mappings>" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (file.replaceWithText (c.text));
        std::vector<UnsavedMaps::Entry> read;
        const auto result = UnsavedMaps::read (file, read);
        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().contains (file.getFullPathName())) << result.getErrorMessage();
        EXPECT_TRUE (read.empty());
    }

    for (const auto& other : makeNonRegularFiles (folder.get(), "unsaved-"))
    {
        SCOPED_TRACE (other.what);
        std::vector<UnsavedMaps::Entry> read;
        EXPECT_TRUE (UnsavedMaps::read (other.file, read).failed());
    }

    // A map Load File would refuse (no controls) is left out; the good one beside it comes back.
    auto good = userDefinedMapWithRec1 (9).createXml();
    // The map goes inside another document, where an XML declaration is not allowed, hence
    // withoutHeader.
    ASSERT_TRUE (file.replaceWithText ("<unsaved-mappings>" + validEntry + "<unsaved>"
                                       + good->toString (juce::XmlElement::TextFormat().withoutHeader().singleLine())
                                       + "</unsaved></unsaved-mappings>"));
    std::vector<UnsavedMaps::Entry> read;
    ASSERT_TRUE (UnsavedMaps::read (file, read).wasOk());
    ASSERT_EQ (read.size(), 1u);
    EXPECT_EQ ((int) MappingTree (read[0].map).findControl (1)[ids::value], 9);
}

TEST_F (Unsaved, ARestoredMapIsShownStillCountsAsUnsavedAndIsOneUndoStep)
{
    ASSERT_TRUE (model->restoreMapping (userDefinedMapWithRec1 (42)).wasOk());

    EXPECT_EQ (model->getMode(), userDefinedMode);
    EXPECT_EQ ((int) MappingTree (model->getCurrentMap()).findControl (1)[ids::value], 42);
    EXPECT_EQ (tableData (userDefinedMode, 1), 42) << "the working table sends what the map shows";
    EXPECT_TRUE (model->isMapChanged (userDefinedMode));

    ASSERT_TRUE (model->undo());
    EXPECT_FALSE (model->isMapChanged (userDefinedMode));
    // A factory map gives the value the table should have gone back to.
    EXPECT_EQ (tableData (userDefinedMode, 1), (int) MappingTree (userDefinedMode).findControl (1)[ids::value]);

    // Only a map Load File would take.
    const auto before = xmlText (model->getModes());
    EXPECT_TRUE (model->restoreMapping (juce::ValueTree (ids::map)).failed());
    EXPECT_EQ (xmlText (model->getModes()), before);
}
