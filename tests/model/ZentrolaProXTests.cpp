/*
 * Drives ZentrolaProX through mode switches, saves, loads, resets and undo, and checks three
 * things that have to stay in step: the current mode, the tree with one map per mode, and the
 * working tables holding the messages. Tests edit map nodes directly or through editControl, write
 * a map to a temporary folder, often call TearDown to return to the defaults, and load the file
 * again. Refused files are checked by comparing a text snapshot from before the call with one from
 * after it. Loading a user-defined map also rewrites its working table, while loading the mcpMode
 * map leaves the tables alone.
 */
#include "model/ZentrolaProX.h"
#include "ModelTestSupport.h"
#include "support/NonRegularFiles.h"

using namespace omro;
using namespace omro::test;

namespace
{
    struct Model : public FreshModelTest
    {
        // What a load or a failed save must leave alone: the mode, all four maps and the working tables.
        juce::String modelState() const
        {
            // One string covers it, so a single comparison catches a change in any of the parts.
            // The maps go in as XML text, since a ValueTree kept for later would share the model's
            // nodes and change with them.
            return juce::String ((int) model->getMode()) + "|" + xmlText (model->getModes()) + "|" + workingTableBytes();
        }

        // Uses EXPECT, because gtest's ASSERT macros need a function returning void. After a
        // failed save the test goes on with the file that was asked for.
        juce::File saveCurrent (const juce::String& name)
        {
            auto file = files.file (name);
            const auto result = model->saveMapping (file);
            EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
            return file;
        }

        TempFolder files;
    };

    juce::String fileText (const juce::File& file)
    {
        // Read as raw bytes, so the line ends reach the layout test as they are on disk.
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        return data.toString();
    }
}

TEST_F (Model, SetModeSwitchesTheCurrentMapAndKeepsEachMapsEdits)
{
    // Indexed by mode. The enumeration, these keys and the children of the modes tree have to keep
    // the same order: mode 3 is user-defined and its map is child 3.
    const char* keys[] = { "mackie", "logic", "pro-tools", "user-defined" };

    for (int mode = 0; mode < numSupportedModes; ++mode)
    {
        model->setMode ((ControlMode) mode);
        EXPECT_EQ (model->getMode(), mode);
        EXPECT_EQ (model->getModes()[ids::current].toString(), keys[mode]);
        // For ValueTrees == means the same node, not equal contents, so a copy of the map would
        // fail here.
        EXPECT_TRUE (model->getCurrentMap() == model->getModes().getChild (mode));
    }

    model->setMode (userDefinedMode);
    model->getCurrentMap().getChild (0).getChild (0).setProperty (ids::value, 77, nullptr);
    model->setMode (mcpMode);
    EXPECT_EQ ((int) MappingTree (model->getCurrentMap()).findControl (1)[ids::value], 0);
    model->setMode (userDefinedMode);
    EXPECT_EQ ((int) MappingTree (model->getCurrentMap()).findControl (1)[ids::value], 77);
}

TEST_F (Model, SetModeRefusesModesWithoutAMap)
{
    // A mode other than the one a fresh model starts in, so falling back to the default would not
    // pass for a refusal.
    model->setMode (logicMode);

    // 11 and 15 are beyond the modes but still values of the enumeration (its values span 0 to 15);
    // -1 is none, and a cast to it would be undefined.
    for (auto mode : { nuendoMode, bitwigMode, (ControlMode) 11, (ControlMode) 15 })
    {
        model->setMode (mode);
        EXPECT_EQ (model->getMode(), logicMode);
        EXPECT_TRUE (model->getCurrentMap().isValid());
    }
}

TEST_F (Model, ProductCodeAndDeviceName)
{
    EXPECT_EQ (model->getProductCode(), 94);
    model->setProductCode (130);
    EXPECT_EQ (model->getProductCode(), 130);

    EXPECT_EQ (model->getDeviceName(), "");
    model->setDeviceName ("ZentrolaPro X Port 1");
    EXPECT_EQ (model->getDeviceName(), "ZentrolaPro X Port 1");
}

TEST_F (Model, SavedMcpFileHasTheExactLayout)
{
    const auto text = fileText (saveCurrent ("mcp.omro"));

    const juce::String expectedStart =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "\r\n"
        "<map mode=\"mackie\" name=\"MCP\">\r\n"
        "  <controls>\r\n"
        "    <control id=\"1\" kind=\"button\" type=\"note\" chan=\"1\" value=\"0\"/>\r\n"
        "    <control id=\"2\" kind=\"button\" type=\"note\" chan=\"1\" value=\"1\"/>\r\n";

    EXPECT_TRUE (text.startsWith (expectedStart)) << text.substring (0, 400);
    EXPECT_TRUE (text.contains ("\r\n    <control id=\"104\" kind=\"fader\" type=\"pitch\" chan=\"1\" value=\"0\"/>\r\n"));
    // Pitch bend carries no note or controller number, so the channel tells faders apart: 104
    // sends on 1, the master fader on 9.
    EXPECT_TRUE (text.contains ("\r\n    <control id=\"112\" kind=\"master-fader\" type=\"pitch\" chan=\"9\" value=\"0\"/>\r\n"));
    EXPECT_TRUE (text.endsWith ("    <control id=\"114\" kind=\"button\" type=\"note\" chan=\"1\" value=\"103\"/>\r\n"
                                "  </controls>\r\n"
                                "</map>\r\n"));
    // Counts the line ends: the declaration, the blank line, map and controls make 4, each control
    // adds one and the two closing tags make 2. With 114 controls that is 120 ends of two
    // characters, or 240. A bare line feed would not be counted and would make the sum fall short.
    EXPECT_EQ (text.length(), text.replace ("\r\n", "").length() + 2 * (4 + numControls + 2));
}

TEST_F (Model, SaveAndLoadRoundTripInEveryMode)
{
    for (int mode = 0; mode < numSupportedModes; ++mode)
    {
        SCOPED_TRACE (mode);
        model->setMode ((ControlMode) mode);
        // MappingTree wraps the model's own nodes, so these edits are what saveMapping writes.
        MappingTree map (model->getCurrentMap());
        map.findControl (1).setProperty (ids::value, 126, nullptr);
        map.findControl (2).setProperty (ids::type, "cc", nullptr);
        map.findControl (2).setProperty (ids::chan, 16, nullptr);
        map.findControl (105).setProperty (ids::value, 17, nullptr);
        // Kept as text, because map goes on sharing its nodes with the model.
        const auto saved = xmlText (map);
        const auto file = saveCurrent ("round-trip.omro");

        // Start over from the defaults with another mode current, then load.
        TearDown();
        // The load itself has to switch the mode: for mcpMode it starts from huiMode, for the
        // other modes from mcpMode.
        model->setMode (mode == mcpMode ? huiMode : mcpMode);
        // A deep copy, since getModes hands out shared nodes that the load is about to change.
        const auto others = model->getModes().createCopy();

        const auto result = model->loadMapping (file);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

        EXPECT_EQ (model->getMode(), mode);
        EXPECT_EQ (model->getModes()[ids::current].toString(), modeKey (mode));
        EXPECT_EQ (xmlText (model->getCurrentMap()), saved);
        ASSERT_EQ (model->getModes().getNumChildren(), numSupportedModes);
        // The loaded map takes its mode's place; the other three are untouched.
        EXPECT_TRUE (model->getModes().getChild (mode) == model->getCurrentMap());

        for (int other = 0; other < numSupportedModes; ++other)
        {
            if (other != mode)
            {
                EXPECT_EQ (xmlText (model->getModes().getChild (other)), xmlText (others.getChild (other))) << other;
            }
        }

        TearDown();
    }
}

TEST_F (Model, LoadingInUserDefinedRewritesItsWorkingTable)
{
    model->setMode (userDefinedMode);
    MappingTree map (model->getCurrentMap());
    map.findControl (1).setProperty (ids::type, "", nullptr);       // as older files held Program
    map.findControl (1).setProperty (ids::value, 5, nullptr);
    map.findControl (3).setProperty (ids::type, "program", nullptr);
    map.findControl (3).setProperty (ids::chan, 2, nullptr);
    map.findControl (3).setProperty (ids::value, 7, nullptr);
    map.findControl (2).setProperty (ids::type, "cc", nullptr);
    map.findControl (2).setProperty (ids::chan, 16, nullptr);
    map.findControl (2).setProperty (ids::value, 127, nullptr);
    map.findControl (104).setProperty (ids::type, "cc", nullptr);
    map.findControl (104).setProperty (ids::value, 19, nullptr);
    map.findControl (112).setProperty (ids::chan, 3, nullptr);
    // The table now says program while the node's type text is empty. The file below shows the
    // empty text, so a save writes the map and not the table.
    setTableType (userDefinedMode, 1, MessageType::program);
    const auto file = saveCurrent ("user.omro");

    EXPECT_TRUE (fileText (file).contains ("<control id=\"1\" kind=\"button\" type=\"\" chan=\"1\" value=\"5\"/>"));

    TearDown();
    setTableData (userDefinedMode, 50, 3);   // an edit the file's value overrides
    ASSERT_TRUE (model->loadMapping (file).wasOk());

    struct Record { int id, type, status, data; };
    // A status byte is the type in the upper four bits and the channel less one in the lower four:
    // cc (11) on channel 16 is 0xB0 + 15 = 0xBF, and pitch (14) on channel 3 is 0xE2. Controls 41,
    // 50 and 113 were not edited in the map, so they must hold its factory values.
    const Record expected[] =
    {
        { 1, 9, 0x90, 5 },      // the empty text comes back as Note, as it always has
        { 2, 11, 0xBF, 127 },
        { 3, 12, 0xC1, 7 },     // Program comes back as Program
        { 41, 9, 0x90, 52 },
        { 50, 9, 0x90, 57 },
        { 104, 11, 0xB0, 19 },
        { 105, 14, 0xE1, 0 },
        { 112, 14, 0xE2, 0 },
        { 113, 9, 0x90, 102 }
    };

    for (auto& e : expected)
    {
        const auto& r = workingTable (userDefinedMode)[(size_t) recordIndex (e.id)];
        EXPECT_EQ (r.type, e.type) << e.id;
        EXPECT_EQ (r.status, e.status) << e.id;
        EXPECT_EQ (r.data, e.data) << e.id;
    }

    // Only the table turns the empty text into Note; the map keeps it, so saving again writes the
    // same attribute.
    EXPECT_EQ (MappingTree (model->getCurrentMap()).findControl (1)[ids::type].toString(), "");
}

TEST_F (Model, LoadingInAnotherModeLeavesTheWorkingTables)
{
    MappingTree map (model->getCurrentMap());
    map.findControl (1).setProperty (ids::chan, 5, nullptr);
    map.findControl (1).setProperty (ids::value, 9, nullptr);
    const auto file = saveCurrent ("mcp.omro");

    TearDown();
    const auto tables = workingTableBytes();
    ASSERT_TRUE (model->loadMapping (file).wasOk());

    EXPECT_EQ ((int) MappingTree (model->getCurrentMap()).findControl (1)[ids::chan], 5);
    EXPECT_EQ ((int) MappingTree (model->getCurrentMap()).findControl (1)[ids::value], 9);
    EXPECT_EQ (tableChannel (mcpMode, 1), 1);
    EXPECT_EQ (workingTableBytes(), tables);
}

TEST_F (Model, RejectedFilesChangeNothing)
{
    using Edit = std::function<void (juce::XmlElement&)>;

    auto control = [] (juce::XmlElement& root, int id) -> juce::XmlElement&
    {
        // A lookup that finds nothing would return null, so the id has to be in the tree; each
        // case starts from a fresh copy with the full set.
        return *root.getChildByName ("controls")->getChildByAttribute ("id", juce::String (id));
    };

    auto setAttribute = [control] (int id, const char* name, const char* value) -> Edit
    {
        // Captures by value, control included, because the edit runs long after this helper has
        // returned. The name and value pointers stay good since they come from string literals.
        return [=] (juce::XmlElement& root) { control (root, id).setAttribute (name, value); };
    };

    auto removeAttribute = [control] (int id, const char* name) -> Edit
    {
        return [=] (juce::XmlElement& root) { control (root, id).removeAttribute (name); };
    };

    // A case has either an edit of the valid map or a whole text; the other one is null, and the
    // loop chooses by edit.
    struct Case { const char* what; Edit edit; const char* text; };
    // Several cases keep the rest plausible, so that one rule alone can refuse them. Giving
    // control 50 the id 51 leaves the number of controls right, with 50 missing and 51 twice.
    // 4294967297 is 2^32 + 1, which would wrap to the legal value 1 in 32 bits. A blank before 4
    // and the fraction 1.5 are texts a lenient number parser would read as 4 and 1.
    const Case cases[] =
    {
        { "not XML", nullptr, "this is not a mapping" },
        { "empty file", nullptr, "" },
        { "unterminated", nullptr, "<map mode=\"user-defined\" name=\"x\"><controls>" },
        { "mode missing", [] (juce::XmlElement& r) { r.removeAttribute ("mode"); }, nullptr },
        { "mode without tables", [] (juce::XmlElement& r) { r.setAttribute ("mode", "nuendo"); }, nullptr },
        { "mode in capitals", [] (juce::XmlElement& r) { r.setAttribute ("mode", "User-Defined"); }, nullptr },
        { "controls missing", [] (juce::XmlElement& r) { r.deleteAllChildElementsWithTagName ("controls"); }, nullptr },
        { "control missing", [control] (juce::XmlElement& r) { r.getChildByName ("controls")->removeChildElement (&control (r, 50), true); }, nullptr },
        { "id repeated", setAttribute (50, "id", "51"), nullptr },
        { "id 0", setAttribute (50, "id", "0"), nullptr },
        { "id 115", setAttribute (50, "id", "115"), nullptr },
        { "id not a number", setAttribute (50, "id", "fifty"), nullptr },
        { "id missing", removeAttribute (50, "id"), nullptr },
        { "extra control", [] (juce::XmlElement& r) { r.getChildByName ("controls")->createNewChildElement ("control")->setAttribute ("id", 115); }, nullptr },
        { "wrong kind", setAttribute (104, "kind", "knob"), nullptr },
        { "kind in capitals", setAttribute (1, "kind", "Button"), nullptr },
        { "kind missing", removeAttribute (112, "kind"), nullptr },
        { "chan 0", setAttribute (3, "chan", "0"), nullptr },
        { "chan 17", setAttribute (3, "chan", "17"), nullptr },
        { "chan negative", setAttribute (3, "chan", "-1"), nullptr },
        { "chan fraction", setAttribute (3, "chan", "1.5"), nullptr },
        { "chan text", setAttribute (3, "chan", "five"), nullptr },
        { "chan missing", removeAttribute (3, "chan"), nullptr },
        { "value 128", setAttribute (3, "value", "128"), nullptr },
        { "value negative", setAttribute (3, "value", "-1"), nullptr },
        { "value with blank", setAttribute (3, "value", " 4"), nullptr },
        { "value huge", setAttribute (3, "value", "4294967297"), nullptr },
        { "value missing", removeAttribute (3, "value"), nullptr },
    };

    // A valid User Defined file with a table-changing edit: were it taken, mode, map and table would change.
    MappingTree userMap (userDefinedMode);
    userMap.findControl (3).setProperty (ids::chan, 7, nullptr);
    const auto valid = userMap.createXml();

    // Leaves the mode, a map and a table away from their defaults. A failed load that reset any of
    // them would then show, as would one that took part of the file.
    model->setMode (logicMode);
    MappingTree (model->getCurrentMap()).findControl (60).setProperty (ids::value, 1, nullptr);
    setTableChannel (userDefinedMode, 10, 4);
    const auto before = modelState();

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto file = files.file ("rejected.omro");

        if (c.edit != nullptr)
        {
            // A copy for each case, or the edits would pile up in valid.
            auto xml = std::make_unique<juce::XmlElement> (*valid);
            c.edit (*xml);
            ASSERT_TRUE (xml->writeTo (file));
        }
        else
        {
            ASSERT_TRUE (file.replaceWithText (c.text));
        }

        const auto result = model->loadMapping (file);
        EXPECT_TRUE (result.failed());
        EXPECT_EQ (result.getErrorMessage(), "Could not load mapping data");
        EXPECT_EQ (modelState(), before);
    }

    // A missing file and a folder fail the same way.
    EXPECT_EQ (model->loadMapping (files.file ("absent.omro")).getErrorMessage(), "Could not load mapping data");
    EXPECT_EQ (model->loadMapping (files.get()).getErrorMessage(), "Could not load mapping data");
    EXPECT_EQ (modelState(), before);

    // The unedited file is taken, so the cases above failed for their edit alone.
    auto file = files.file ("valid.omro");
    ASSERT_TRUE (valid->writeTo (file));
    EXPECT_TRUE (model->loadMapping (file).wasOk());
    EXPECT_EQ (tableChannel (userDefinedMode, 3), 7);
}

TEST_F (Model, FilesCannotPullInOtherFiles)
{
    ASSERT_TRUE (files.file ("secret.txt").replaceWithText ("top-secret-text"));

    // The header is left out because the document type has to stand between the XML declaration
    // and the root element; both are put in front by hand below. The reference sits in the name
    // attribute, and the replace finds it only while the map's factory name is Logic.
    auto text = MappingTree (logicMode).createXml()->toString (juce::XmlElement::TextFormat().withoutHeader());
    text = text.replace ("name=\"Logic\"", "name=\"&secret;\"");
    auto file = files.file ("entity.omro");
    ASSERT_TRUE (file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                       "<!DOCTYPE map [ <!ENTITY % p SYSTEM \"secret.txt\"> <!ENTITY secret %p; > ]>\n" + text));

    // The result is left open: the load may succeed or fail, as long as the other file's text does
    // not get into the modes tree.
    model->loadMapping (file);
    EXPECT_FALSE (xmlText (model->getModes()).contains ("top-secret-text"));
}

TEST_F (Model, UnknownTypeTextsReadBackAsNote)
{
    MappingTree userMap (userDefinedMode);
    // Type texts are case-sensitive: program would read as 12, but Program is unknown and gives 9,
    // the same as a missing attribute.
    userMap.findControl (20).setProperty (ids::type, "Program", nullptr);
    userMap.findControl (21).removeProperty (ids::type, nullptr);
    auto file = files.file ("types.omro");
    ASSERT_TRUE (userMap.createXml()->writeTo (file));

    ASSERT_TRUE (model->loadMapping (file).wasOk());
    EXPECT_EQ (tableType (userDefinedMode, 20), 9);
    EXPECT_EQ (tableType (userDefinedMode, 21), 9);
}

TEST_F (Model, FailedSavesLeaveTheTargetAlone)
{
    // A target inside a missing folder.
    EXPECT_EQ (model->saveMapping (files.file ("missing/map.omro")).getErrorMessage(), "Failed to write mapping file");
    EXPECT_FALSE (files.file ("missing").exists());

    // A folder, even an empty one, is not replaced by the file.
    auto folder = files.file ("folder.omro");
    folder.createDirectory();
    EXPECT_EQ (model->saveMapping (folder).getErrorMessage(), "Failed to write mapping file");
    EXPECT_TRUE (folder.isDirectory());

    // An existing file whose temporary neighbour cannot be created (its name would be too long).
    auto existing = files.file (juce::String::repeatedString ("m", 240) + ".omro");
    {
        // Written straight to the file, as replaceWithText goes through a temporary neighbour of
        // its own and would fail too. The scope closes the stream, so the content is on disk
        // before the save.
        juce::FileOutputStream out (existing);
        ASSERT_TRUE (out.openedOk());
        out << "old content";
    }
    EXPECT_EQ (model->saveMapping (existing).getErrorMessage(), "Failed to write mapping file");
    EXPECT_EQ (existing.loadFileAsString(), "old content");

    // An existing file is replaced when the write succeeds.
    auto replaced = files.file ("replaced.omro");
    ASSERT_TRUE (replaced.replaceWithText ("old content"));
    EXPECT_TRUE (model->saveMapping (replaced).wasOk());
    EXPECT_TRUE (replaced.loadFileAsString().startsWith ("<?xml"));
}

TEST_F (Model, SavingWithoutACurrentMapFails)
{
    // With the mcpMode map gone, the logicMode map moves up to the first place. Choosing mcpMode
    // again must leave no current map instead of taking that one.
    model->getModes().removeChild (0, nullptr);
    model->setMode (mcpMode);
    ASSERT_FALSE (model->getCurrentMap().isValid());

    const auto result = model->saveMapping (files.file ("none.omro"));
    EXPECT_EQ (result.getErrorMessage(), "Could not save current mapping to disk");
    EXPECT_FALSE (files.file ("none.omro").exists());
}

TEST_F (Model, UserDefinedFilesMustSendTypesTheirControlsCanSend)
{
    struct Case { int id; const char* type; bool taken; };
    const Case cases[] =
    {
        { 1, "pitch", false },  // a button cannot send pitch bend
        { 95, "note", false },  // nor a knob a note,
        { 95, "program", false }, // a program change
        { 95, "", false },      // or what the empty text
        { 104, "foo", false },  // or an unknown text reads as (Note)
        { 1, "cc", true },
        { 1, "program", true },
        { 1, "", true },
        { 95, "pitch", true },
        { 104, "cc", true },
        { 112, "cc", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " " + c.type);
        MappingTree userMap (userDefinedMode);
        userMap.findControl (c.id).setProperty (ids::type, c.type, nullptr);
        // A change with no fault in it: if a refused file were taken in part, channel 7 would show
        // in the map or the table.
        userMap.findControl (3).setProperty (ids::chan, 7, nullptr);
        const auto file = files.file ("types.omro");
        ASSERT_TRUE (userMap.createXml()->writeTo (file));
        const auto before = modelState();

        // The question before Load File is asked only about a file that will load.
        EXPECT_EQ (ZentrolaProX::readMappingFileMode (file).has_value(), c.taken);
        const auto result = model->loadMapping (file);

        EXPECT_EQ (result.wasOk(), c.taken);

        if (! c.taken)
        {
            EXPECT_EQ (result.getErrorMessage(), "Could not load mapping data");
            EXPECT_EQ (modelState(), before);
        }

        // Taken files have changed the model, and the next case needs the defaults again.
        TearDown();
    }

    // The same text in a mode whose types are not sent is left as it comes.
    MappingTree logicMap (logicMode);
    logicMap.findControl (1).setProperty (ids::type, "pitch", nullptr);
    const auto file = files.file ("logic.omro");
    ASSERT_TRUE (logicMap.createXml()->writeTo (file));
    EXPECT_TRUE (model->loadMapping (file).wasOk());
}

namespace
{
    // An edit as the editor makes it: the node through the mode's undo history, the table beside it.
    void editControl (ZentrolaProX& model, int id, int typeNibble, int channel, int value)
    {
        // recordChange makes the three property changes one undo step. Inside, the table and the
        // node get the same message in two forms, typeNibble as a number and as text, and must
        // agree.
        model.recordChange ([&]
        {
            const auto mode = model.getMode();
            // A null undo manager would change the node with no way back; this one belongs to the
            // current mode, so undo has to be called in that mode.
            auto* undoManager = &model.getUndoManager (mode);
            auto node = MappingTree (model.getCurrentMap()).findControl (id);
            setTableType (mode, id, typeNibble);
            setTableChannel (mode, id, channel);
            setTableData (mode, id, value);
            node.setProperty (ids::type, typeText (typeNibble), undoManager);
            node.setProperty (ids::chan, channel, undoManager);
            node.setProperty (ids::value, value, undoManager);
        });
    }

    // Map and tables together, so an undo that restores one without the other fails the
    // comparison.
    juce::String currentMapAndTables (ZentrolaProX& model)
    {
        return xmlText (model.getCurrentMap()) + "|" + workingTableBytes();
    }
}

TEST_F (Model, UndoAndRedoStepThroughEditsResetsAndLoadsOfTheCurrentMode)
{
    model->setMode (userDefinedMode);
    const auto start = currentMapAndTables (*model);

    editControl (*model, 1, MessageType::program, 5, 9);
    const auto edited = currentMapAndTables (*model);
    ASSERT_NE (edited, start);

    model->resetCurrentMap();
    const auto reset = currentMapAndTables (*model);
    EXPECT_EQ (reset, start);

    // A file with its own values for control 2; its load is one step as well.
    MappingTree fileMap (userDefinedMode);
    fileMap.findControl (2).setProperty (ids::type, "cc", nullptr);
    fileMap.findControl (2).setProperty (ids::chan, 16, nullptr);
    const auto file = files.file ("user.omro");
    ASSERT_TRUE (fileMap.createXml()->writeTo (file));
    ASSERT_TRUE (model->loadMapping (file).wasOk());
    const auto loaded = currentMapAndTables (*model);
    ASSERT_EQ (tableChannel (userDefinedMode, 2), 16);

    // Another mode's history is its own.
    model->setMode (mcpMode);
    EXPECT_FALSE (model->undo());
    model->setMode (userDefinedMode);

    // The history holds edit, reset and load. Undoing the load gives the reset state, undoing the
    // reset gives the edited one and undoing the edit gives the start, after which undo returns
    // false.
    const juce::String backwards[] { reset, edited, start };

    for (const auto& expected : backwards)
    {
        ASSERT_TRUE (model->undo());
        EXPECT_EQ (currentMapAndTables (*model), expected);
    }

    EXPECT_FALSE (model->undo());
    // Program comes back exactly.
    ASSERT_TRUE (model->redo());
    EXPECT_EQ (tableType (userDefinedMode, 1), MessageType::program);

    // The redo above already brought back the edit, so two steps remain.
    for (const auto& expected : { reset, loaded })
    {
        ASSERT_TRUE (model->redo());
        EXPECT_EQ (currentMapAndTables (*model), expected);
    }

    EXPECT_FALSE (model->redo());
    // The current map is the one in the modes tree, whichever way the load went.
    EXPECT_TRUE (model->getCurrentMap() == model->getModes().getChild (userDefinedMode));
}

TEST_F (Model, ChangesRecordedWithinAnotherAreOneStepWithIt)
{
    model->setMode (userDefinedMode);
    const auto start = currentMapAndTables (*model);

    // editControl calls recordChange itself, so this nests two calls in one. The outermost call
    // sets the step: one undo takes both edits back and a second finds nothing.
    model->recordChange ([&]
    {
        editControl (*model, 1, MessageType::cc, 5, 7);
        editControl (*model, 2, MessageType::program, 3, 9);
    });
    const auto edited = currentMapAndTables (*model);
    ASSERT_NE (edited, start);

    ASSERT_TRUE (model->undo());
    EXPECT_EQ (currentMapAndTables (*model), start);
    EXPECT_FALSE (model->undo());
    ASSERT_TRUE (model->redo());
    EXPECT_EQ (currentMapAndTables (*model), edited);
}

TEST_F (Model, AResetOfAnotherModeLeavesTheUserDefinedMessagesAsTheMapHasThem)
{
    model->setMode (userDefinedMode);
    editControl (*model, 1, MessageType::cc, 5, 7);

    // Each pass resets a different mode while the user-defined map holds cc, channel 5, value 7.
    // The map and the working table are checked separately, because a reset could overwrite the
    // table and leave the map as it was.
    for (auto mode : { mcpMode, logicMode, huiMode })
    {
        SCOPED_TRACE (mode);
        model->setMode (mode);
        model->resetCurrentMap();

        const auto node = MappingTree (model->getModes().getChild (userDefinedMode)).findControl (1);
        EXPECT_EQ (node[ids::type].toString(), "cc");
        EXPECT_EQ ((int) node[ids::chan], 5);
        EXPECT_EQ (tableType (userDefinedMode, 1), MessageType::cc);
        EXPECT_EQ (tableChannel (userDefinedMode, 1), 5);
        EXPECT_EQ (tableData (userDefinedMode, 1), 7);
    }

    // The reset mode's own table is the factory one.
    EXPECT_EQ (tableChannel (logicMode, 112), 9);
}

TEST_F (Model, AMapCountsAsChangedUntilItIsSavedOrLoaded)
{
    for (int mode = 0; mode < numSupportedModes; ++mode)
        EXPECT_FALSE (model->isMapChanged ((ControlMode) mode)) << mode;

    model->setMode (userDefinedMode);
    editControl (*model, 1, MessageType::cc, 5, 7);
    EXPECT_TRUE (model->isMapChanged (userDefinedMode));
    EXPECT_FALSE (model->isMapChanged (mcpMode));

    // Back to where it was: nothing to save.
    ASSERT_TRUE (model->undo());
    EXPECT_FALSE (model->isMapChanged (userDefinedMode));

    ASSERT_TRUE (model->redo());
    // From here the saved state is what counts as unchanged, and no longer the factory map. That
    // is why the reset that follows is a change, though it goes back to the defaults.
    const auto file = saveCurrent ("user.omro");
    EXPECT_FALSE (model->isMapChanged (userDefinedMode));

    model->resetCurrentMap();
    EXPECT_TRUE (model->isMapChanged (userDefinedMode));

    editControl (*model, 2, MessageType::cc, 5, 7);
    ASSERT_TRUE (model->loadMapping (file).wasOk());
    EXPECT_FALSE (model->isMapChanged (userDefinedMode));
}

TEST_F (Model, HostileFilesFailAtOnceAndChangeNothing)
{
    const auto valid = MappingTree (userDefinedMode).createXml()->toString();
    // The text after the declaration, so a document type or a comment can be put between the two.
    const auto body = valid.fromFirstOccurrenceOf ("?>", false, false);
    const auto declaration = juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");

    auto write = [this] (const juce::String& name, const juce::String& text)
    {
        auto file = files.file (name);
        // Written as bytes, because replaceWithText can change line ends and with them the size
        // the padded files depend on.
        EXPECT_TRUE (file.replaceWithData (text.toRawUTF8(), text.getNumBytesAsUTF8()));
        return file;
    };

    // A file of exactly this size: the valid map after a comment that fills it up.
    auto padded = [&] (const juce::String& name, int size)
    {
        // The fill is what the wanted size leaves after the declaration, the empty comment (7
        // bytes) and the map; each x is one byte. The size has to be larger than those together,
        // or the count turns negative.
        const auto fill = size - (int) (declaration + "<!---->" + body).getNumBytesAsUTF8();
        return write (name, declaration + "<!--" + juce::String::repeatedString ("x", fill) + "-->" + body);
    };

    auto cases = makeNonRegularFiles (files.get(), "odd-", ".omro");
    // The self-referring entity would never finish expanding, and b stands for ten times the ten
    // letters of a, 100 characters. The first /> in body ends control 1, so replacing it gives
    // that control a child. 100,000 open tags would exhaust the stack of a parser that recurses
    // for each level. The replaces that put an entity in the name rely on the map's factory name.
    cases.insert (cases.end(),
    {
        { "one byte over 1 MiB", padded ("large.omro", 1024 * 1024 + 1) },
        { "self-referring entity", write ("entity.omro", declaration + "<!DOCTYPE map [ <!ENTITY a \"&a;\"> ]>\n"
                                                           + body.replace ("name=\"User Defined (MCP)\"", "name=\"&a;\"")) },
        { "entities that multiply", write ("laughs.omro", declaration + "<!DOCTYPE map [ <!ENTITY a \"aaaaaaaaaa\">"
                                                            " <!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"> ]>\n"
                                                            + body.replace ("name=\"User Defined (MCP)\"", "name=\"&b;\"")) },
        { "undeclared entity made of tags", write ("tags.omro", body.replace ("<controls>", "<controls>&<control id=\"1\"/>;")) },
        { "100,000-deep nesting", write ("deep.omro", juce::String::repeatedString ("<map>", 100000)) },
        { "nesting below a control", write ("below.omro", body.replaceFirstOccurrenceOf ("/>", "><x></x></control>")) },
        { "an attribute twice", write ("twice.omro", body.replace ("<control id=\"1\"", "<control id=\"1\" id=\"1\"")) },
    });

    model->setMode (logicMode);
    const auto before = modelState();

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (model->loadMapping (c.file).getErrorMessage(), "Could not load mapping data");
        EXPECT_EQ (modelState(), before);
    }

    // The same map with a comment that brings it to exactly 1 MiB is taken.
    EXPECT_TRUE (model->loadMapping (padded ("limit.omro", 1024 * 1024)).wasOk());
    EXPECT_EQ (model->getMode(), userDefinedMode);
}

TEST_F (Model, LoadedMapsKeepOnlyTheDocumentsOwnElementsAndAttributes)
{
    MappingTree userMap (userDefinedMode);
    userMap.findControl (7).setProperty (ids::type, "cc", nullptr);
    userMap.findControl (7).setProperty (ids::value, 99, nullptr);
    // Taken before the extras go in. It keeps the factory name, so the name in the file must not
    // replace it.
    const auto expected = xmlText (userMap);

    // The same map with elements, attributes and texts of no meaning to the document, and odd type texts.
    auto xml = userMap.createXml();
    xml->setAttribute ("name", "Something else");
    xml->setAttribute ("extra", "1");
    xml->createNewChildElement ("note")->setAttribute ("text", "kept nowhere");
    auto* controls = xml->getChildByName ("controls");
    controls->insertChildElement (juce::XmlElement::createTextElement ("some text"), 0);
    // Shares its id with control 3 but is not a control element, so it must not count as a
    // repeated id.
    controls->createNewChildElement ("comment")->setAttribute ("id", 3);
    controls->getChildByAttribute ("id", "7")->setAttribute ("colour", "red");
    controls->getChildByAttribute ("id", "9")->setAttribute ("type", "PROGRAM");
    controls->getChildByAttribute ("id", "10")->removeAttribute ("type");

    auto file = files.file ("extras.omro");
    ASSERT_TRUE (xml->writeTo (file));
    ASSERT_TRUE (model->loadMapping (file).wasOk());

    // What is kept is what is shown, sent and saved: the types that read back as Note are saved as "note".
    auto expectedMap = juce::parseXML (expected);
    expectedMap->getChildByName ("controls")->getChildByAttribute ("id", "9")->setAttribute ("type", "note");
    expectedMap->getChildByName ("controls")->getChildByAttribute ("id", "10")->setAttribute ("type", "note");
    // Printed on one line, the form xmlText gives, or the layout alone would make the texts
    // differ.
    EXPECT_EQ (xmlText (model->getCurrentMap()), expectedMap->toString (juce::XmlElement::TextFormat().singleLine()));

    const auto saved = saveCurrent ("saved.omro");
    EXPECT_EQ (saved.loadFileAsString(), MappingTree (model->getCurrentMap()).createXml()->toString());
    EXPECT_EQ (tableType (userDefinedMode, 7), 11);
    EXPECT_EQ (tableData (userDefinedMode, 7), 99);
}
