/*
 * Checks the omro-cli commands for mapping files (new, show, set, diff and render) against the
 * editor's own model. The fixture has the model save maps into a scratch folder, the program is
 * then run on those files, and its result is compared byte for byte, by printed line, by JSON
 * value or by pixel. The model is one shared instance in the test process, while omro-cli runs on
 * its own, so the two meet only in the files. Because the model keeps its state from one test to
 * the next, the fixture puts the defaults back before and after each test, and its save helpers do
 * so before each map.
 */
#include "support/CliRun.h"
#include "support/SurfaceTestSupport.h"
#include <juce_graphics/juce_graphics.h>

using namespace omro;
using omro::test::runCli;

namespace
{
    // Holds the shared model and a scratch folder that is new for each test, since GoogleTest
    // builds a new fixture object every time.
    struct CliMapFiles : public ::testing::Test
    {
        void SetUp() override
        {
            model = ZentrolaProX::getInstance();
            test::restoreModelDefaults();
        }

        // Edits made by a test, or a map it has loaded, would otherwise still be in the shared
        // model when the next test of this process starts.
        void TearDown() override { test::restoreModelDefaults(); }

        // The factory map of a mode, saved by the model as "Save File" saves it.
        juce::File saveFactoryMap (ControlMode mode, const juce::String& name)
        {
            // An earlier saveEditedUserMap in the same test may have changed the user table.
            // Without this reset its edit of button 10 would end up in the "factory" file.
            test::restoreModelDefaults();
            model->setMode (mode);
            const auto file = folder.getChildFile (name);
            // EXPECT is needed here because ASSERT can only be used in functions that return
            // nothing. A failed save is recorded and the test goes on.
            EXPECT_TRUE (model->saveMapping (file).wasOk());
            return file;
        }

        // A User Defined map whose button 10 (SOLO 2) sends CC 7 on channel 5, saved as the editor saves it.
        juce::File saveEditedUserMap (const juce::String& name)
        {
            test::restoreModelDefaults();
            model->setMode (userDefinedMode);
            // The edit is made in both places where the model holds it: the message table here and
            // the map tree through the node's properties below. Changing only one would leave the
            // two in disagreement.
            setTableType (userDefinedMode, 10, MessageType::cc);
            setTableChannel (userDefinedMode, 10, 5);
            setTableData (userDefinedMode, 10, 7);
            auto node = MappingTree (model->getCurrentMap()).findControl (10);
            node.setProperty (ids::type, "cc", nullptr);
            node.setProperty (ids::chan, 5, nullptr);
            node.setProperty (ids::value, 7, nullptr);

            const auto file = folder.getChildFile (name);
            EXPECT_TRUE (model->saveMapping (file).wasOk());
            return file;
        }

        // The shared instance, fetched in SetUp; the fixture does not own it and must not delete
        // it.
        ZentrolaProX* model = nullptr;
        test::ScratchFolder folder { "omro-cli-map-test" };
    };

    // A file that cannot be read gives an empty block and no error, so callers check the run's
    // result as well as the bytes.
    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        return data;
    }
}

TEST_F (CliMapFiles, NewWritesTheFactoryMapExactlyAsSaveDoes)
{
    struct Case { const char* spelling; ControlMode mode; };
    // A mode may be given by its short name or by its full title, and in any letter case, as
    // "Logic" shows.
    const Case cases[] {
        { "mackie", mcpMode }, { "Logic", logicMode }, { "hui", huiMode }, { "User Defined (MCP)", userDefinedMode },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.spelling);
        const auto expected = saveFactoryMap (c.mode, "expected.omro");
        const auto written = folder.getChildFile ("new.omro");
        // The name is used again for each mode, and the command refuses to replace an existing
        // file without --force.
        written.deleteFile();

        const auto run = runCli ({ "new", "--mode", c.spelling, written.getFullPathName() });
        ASSERT_EQ (run.exitCode, 0) << run.err;
        EXPECT_TRUE (bytesOf (written) == bytesOf (expected));
    }

    // An existing file is kept unless --force replaces it.
    const auto existing = folder.getChildFile ("existing.omro");
    ASSERT_TRUE (existing.replaceWithText ("mine"));
    const auto kept = runCli ({ "new", "--mode", "logic", existing.getFullPathName() });
    EXPECT_EQ (kept.exitCode, 1);
    EXPECT_TRUE (kept.err.contains ("already exists")) << kept.err;
    EXPECT_EQ (existing.loadFileAsString(), "mine");

    EXPECT_EQ (runCli ({ "new", "--mode", "logic", "--force", existing.getFullPathName() }).exitCode, 0);
    // The text "mine" must be gone completely, leaving exactly the bytes that the model saves for
    // Logic.
    EXPECT_TRUE (bytesOf (existing) == bytesOf (saveFactoryMap (logicMode, "logic.omro")));

    // A missing or unknown mode is a usage error and ends with 2, unlike the refusal of an
    // existing file above, which ends with 1.
    EXPECT_EQ (runCli ({ "new", existing.getFullPathName() }).exitCode, 2) << "the mode is needed";
    EXPECT_EQ (runCli ({ "new", "--mode", "reaper", existing.getFullPathName() }).exitCode, 2);

    // A name the editor's Load File would never offer is refused, with or without --force, and nothing
    // is written; the ending's case does not matter.
    for (const auto* name : { "map", "map.xml", "map.omro.bak", "map.omr" })
    {
        // "map.omro.bak" has the ending in the middle and "map.omr" lacks its last letter, so only
        // a true match at the end of the name may pass.
        SCOPED_TRACE (name);
        const auto file = folder.getChildFile (name);
        const auto run = runCli ({ "new", "--mode", "user", "--force", file.getFullPathName() });
        EXPECT_EQ (run.exitCode, 1);
        EXPECT_TRUE (run.err.contains (juce::String (name) + ": a mapping file's name must end in .omro")) << run.err;
        EXPECT_FALSE (file.exists());
    }

    EXPECT_EQ (runCli ({ "new", "--mode", "user", folder.getChildFile ("MAP.OMRO").getFullPathName() }).exitCode, 0);
}

TEST_F (CliMapFiles, ShowPrintsEachControlAsTheEditorShowsIt)
{
    const auto user = saveEditedUserMap ("user.omro");
    const auto logic = saveFactoryMap (logicMode, "logic.omro");
    const auto hui = saveFactoryMap (huiMode, "hui.omro");

    struct Case { juce::File file; juce::StringArray args; int lines; juce::StringArray expected; };
    // The columns are id, kind, name, type, channel, value and caption. A note's caption follows
    // from its value: 52 is 4 times 12 with a rest of 4, which is E, and the octave is 4 - 1 = 3,
    // so E(3). Names of one letter are padded with a leading space.
    const Case cases[] {
        { user, {}, 114, { "1\tbutton\tREC 1\tnote\t1\t0\t C(-1)",
                           "10\tbutton\tSOLO 2\tcc\t5\t7\tCC7",
                           "41\tbutton\tName/ Value\tnote\t1\t52\t E(3)",
                           "95\tknob\tKnob 1\tcc\t1\t16\tCC16",
                           "103\tjog-wheel\tJog wheel\tcc\t1\t60\tCC60",
                           "111\tfader\tFader 8\tpitch\t8\t0\tPB.8",
                           "112\tmaster-fader\tMaster fader\tpitch\t9\t0\tPB.9",
                           "114\tbutton\tUser B\tnote\t1\t103\t G(7)" } },
        // Logic names a note button's function; the XS has no function keys, jog wheel or master fader.
        { logic, { "--product", "XS" }, 58, { "1\tbutton\tREC 1\tnote\t1\t0\tREC.1", "113\tbutton\tUser A\tnote\t1\t102\tUser A" } },
        // HUI leaves type and channel empty, and the user switches without a caption.
        { hui, {}, 114, { "1\tbutton\tREC 1\t-\t-\t19\tREC.1", "95\tknob\tKnob 1\t-\t-\t9\tPan.1", "113\tbutton\tUser A\t-\t-\t18\t" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName());
        juce::StringArray args { "show", c.file.getFullPathName() };
        args.addArray (c.args);
        const auto run = runCli (args);
        ASSERT_EQ (run.exitCode, 0) << run.err;

        // Cuts off the final line end. With it, fromLines would add an empty string after the last
        // control and the count would be one too high.
        const auto lines = juce::StringArray::fromLines (run.out.upToLastOccurrenceOf ("\n", false, false));
        EXPECT_EQ (lines.size(), c.lines);

        for (const auto& line : c.expected)
            EXPECT_TRUE (lines.contains (line)) << "missing: " << line.replace ("\t", " | ");
    }

    const auto json = runCli ({ "show", hui.getFullPathName(), "--json" });
    ASSERT_EQ (json.exitCode, 0) << json.err;
    const auto parsed = juce::JSON::parse (json.out);
    EXPECT_EQ (parsed["mode"].toString(), "pro-tools");
    EXPECT_EQ (parsed["modeName"].toString(), "HUI");
    // No --product was given, so the X with its 114 controls is the default.
    EXPECT_EQ ((int) parsed["product"], 94);
    ASSERT_EQ (parsed["controls"].size(), 114);

    // Controls are listed by id starting at 1, so index 94 is control 95.
    const auto knob = parsed["controls"][94];
    EXPECT_EQ ((int) knob["id"], 95);
    EXPECT_EQ (knob["kind"].toString(), "knob");
    EXPECT_EQ (knob["name"].toString(), "Knob 1");
    // What the text output shows as "-" is a void value in the JSON, so a script need not treat a
    // dash as a type or channel.
    EXPECT_TRUE (knob["type"].isVoid() && knob["channel"].isVoid());
    EXPECT_EQ ((int) knob["value"], 9);
    EXPECT_EQ (knob["caption"].toString(), "Pan.1");

    // A note's caption, padded on the button, comes without its leading space.
    const auto userJson = juce::JSON::parse (runCli ({ "show", user.getFullPathName(), "--json" }).out);
    EXPECT_EQ (userJson["controls"][0]["caption"].toString(), "C(-1)");
    EXPECT_EQ (userJson["controls"][40]["caption"].toString(), "E(3)");

    const auto missing = runCli ({ "show", folder.getChildFile ("none.omro").getFullPathName() });
    EXPECT_EQ (missing.exitCode, 1);
    EXPECT_TRUE (missing.err.contains ("none.omro: no such file (Could not load mapping data)")) << missing.err;
}

// Covers a change of all three parts at once, then of single parts, then of a type that is read
// back through the model. The file is changed again and again, so every step builds on the one
// before.
TEST_F (CliMapFiles, SetChangesOneControlAndWritesTheFileAsSaveDoes)
{
    const auto file = saveFactoryMap (userDefinedMode, "user.omro");
    const auto run = runCli ({ "set", file.getFullPathName(), "10", "--type", "cc", "--chan", "5", "--value", "7" });
    ASSERT_EQ (run.exitCode, 0) << run.err;
    EXPECT_EQ (run.out, "10\tbutton\tSOLO 2\tcc\t5\t7\tCC7\n");

    // Written as Save writes it: byte for byte the editor's own save of the factory map with button 10 edited.
    EXPECT_TRUE (bytesOf (file) == bytesOf (saveEditedUserMap ("expected.omro")));

    // Each part alone, through a link that stays a link to the changed file.
    const auto link = folder.getChildFile ("link.omro");
    ASSERT_TRUE (file.createSymbolicLink (link, true));

    struct Step { juce::StringArray args; const char* line; };
    // The steps depend on their order: fader 104 first becomes cc and keeps its value 0, giving
    // CC0, and the second step then moves it to CC16. Knob 95 keeps its value 16 when it turns to
    // pitch, but its caption now names the channel, PB.1.
    const Step steps[] {
        { { "104", "--type", "cc" },      "104\tfader\tFader 1\tcc\t1\t0\tCC0" },
        { { "104", "--value", "16" },     "104\tfader\tFader 1\tcc\t1\t16\tCC16" },
        { { "95", "--type", "pitch" },    "95\tknob\tKnob 1\tpitch\t1\t16\tPB.1" },
        { { "113", "--chan", "16" },      "113\tbutton\tUser A\tnote\t16\t102\tF#(7)" },
        { { "1", "--value", "127" },      "1\tbutton\tREC 1\tnote\t1\t127\t G(9)" },     // the highest note has a name too
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.args.joinIntoString (" "));
        juce::StringArray args { "set", link.getFullPathName() };
        args.addArray (step.args);
        const auto changed = runCli (args);
        EXPECT_EQ (changed.exitCode, 0) << changed.err;
        EXPECT_EQ (changed.out, juce::String (step.line) + "\n");
    }

    // A save that replaced the link by a new file would leave the original untouched. The link
    // must survive, and the changes must be seen when the target itself is shown.
    EXPECT_TRUE (link.isSymbolicLink());
    const auto shown = runCli ({ "show", file.getFullPathName() }).outLines();
    // The first step is left out because the second one has changed the same fader since.
    for (const auto* line : { steps[1].line, steps[2].line, steps[3].line, steps[4].line })
        EXPECT_TRUE (shown.contains (line)) << line;

    // Program is kept by the file: show and the editor's model read it back as Program.
    const auto program = runCli ({ "set", file.getFullPathName(), "20", "--type", "Program" });
    EXPECT_EQ (program.exitCode, 0) << program.err;
    // The type is accepted with a capital letter and written in small ones. Button 20 keeps its
    // factory value 19, which now reads as program 19.
    EXPECT_EQ (program.out, "20\tbutton\tMUTE 4\tprogram\t1\t19\tPC19\n");
    EXPECT_EQ (program.err, "");
    EXPECT_TRUE (runCli ({ "show", file.getFullPathName() }).outLines().contains ("20\tbutton\tMUTE 4\tprogram\t1\t19\tPC19"));
    // The model loads the file that the program wrote; type program must then be found both in the
    // map tree and in the message table.
    ASSERT_TRUE (model->loadMapping (file).wasOk());
    EXPECT_EQ (MappingTree (model->getCurrentMap()).findControl (20)[ids::type].toString(), "program");
    EXPECT_EQ (tableType (userDefinedMode, 20), MessageType::program);
}

// Every case must leave the file's bytes and its time as they were and print nothing on stdout.
// Exit code 1 is a change that is refused, 2 a command line that makes no sense.
TEST_F (CliMapFiles, SetRefusesWhatTheEditorCannotDoAndLeavesTheFileAlone)
{
    const auto user = saveEditedUserMap ("user.omro");
    const auto mcp = saveFactoryMap (mcpMode, "mcp.omro");
    const auto logic = saveFactoryMap (logicMode, "logic.omro");
    const auto hui = saveFactoryMap (huiMode, "hui.omro");
    // A good map under a name the editor's Load File would never offer.
    const auto xml = saveEditedUserMap ("user.xml");

    struct Case { juce::File file; juce::StringArray args; int exitCode; const char* error; };
    // The first four are stopped by the file itself, its name or its mode, before the control
    // counts. The rest use a map that can be edited and fail on a locked control, a type that the
    // kind of control cannot send, a number just outside its range, or the command line.
    const Case cases[] {
        { xml,   { "10", "--value", "3" },      1, "user.xml: a mapping file's name must end in .omro" },
        { mcp,   { "1", "--value", "5" },       1, "mcp.omro: is a MCP map; the editor changes controls in a User Defined (MCP) map only" },
        { logic, { "1", "--chan", "2" },        1, "logic.omro: is a Logic map; the editor changes controls in a User Defined (MCP) map only" },
        { hui,   { "1", "--value", "20" },      1, "hui.omro: is a HUI map; the editor changes controls in a User Defined (MCP) map only" },
        { user,  { "43", "--value", "5" },      1, "control 43 (<<, button) is locked" },
        { user,  { "75", "--chan", "2" },       1, "control 75 (Lock, button) is locked" },
        { user,  { "104", "--type", "note" },   1, "control 104 (Fader 1, fader) can send cc, pitch, not 'note'" },
        { user,  { "1", "--type", "pitch" },    1, "control 1 (REC 1, button) can send note, cc, program, not 'pitch'" },
        { user,  { "1", "--type", "sysex" },    1, "can send note, cc, program, not 'sysex'" },
        { user,  { "1", "--chan", "17" },       1, "--chan must be a channel 1 to 16, not '17'" },
        { user,  { "1", "--chan", "0" },        1, "--chan must be a channel 1 to 16" },
        { user,  { "1", "--chan", "two" },      1, "--chan must be a channel 1 to 16" },
        { user,  { "1", "--value", "128" },     1, "--value must be one of the editor's values for control 1 (REC 1, button), 0 to 127, not '128'" },
        { user,  { "1", "--value", "-1" },      1, "not '-1'" },
        { user,  { "115", "--value", "1" },     1, "no control '115': controls are numbered 1 to 114" },
        { user,  { "0", "--value", "1" },       1, "no control '0'" },
        // A refused part refuses the whole change.
        { user,  { "10", "--value", "3", "--chan", "99" }, 1, "--chan must be a channel 1 to 16" },
        { user,  { "10" },                      2, "set needs --type, --chan or --value" },
        { user,  { "--value", "3" },            2, "set needs a mapping file and a control id" },
        { user,  { "10", "--colour", "red" },   2, "unknown option '--colour'" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        const auto before = bytesOf (c.file);
        // The time catches what comparing the bytes cannot: a file that was written anew with the
        // same content.
        const auto modified = c.file.getLastModificationTime();

        juce::StringArray args { "set", c.file.getFullPathName() };
        args.addArray (c.args);
        const auto run = runCli (args);

        EXPECT_EQ (run.exitCode, c.exitCode);
        EXPECT_TRUE (run.err.contains (c.error)) << run.err;
        EXPECT_TRUE (run.out.isEmpty()) << run.out;
        EXPECT_TRUE (bytesOf (c.file) == before);
        EXPECT_EQ (c.file.getLastModificationTime(), modified);
    }

    // The five are the maps saved at the start of this test: user, mcp, logic, hui and user.xml.
    EXPECT_EQ (folder.getFolder().getNumberOfChildFiles (juce::File::findFiles), 5) << "no temporary file is left behind";

    const auto missing = runCli ({ "set", folder.getChildFile ("none.omro").getFullPathName(), "1", "--value", "1" });
    EXPECT_EQ (missing.exitCode, 1);
    EXPECT_TRUE (missing.err.contains ("no such file (Could not load mapping data)")) << missing.err;
    // set changes existing maps only and must not create one; that is the task of new.
    EXPECT_FALSE (folder.getChildFile ("none.omro").exists());
}

// The exit codes are those of the Unix diff: 0 for equal maps, 1 for a difference and 2 for
// trouble.
TEST_F (CliMapFiles, DiffListsTheControlsThatDifferWithDiffsExitStatus)
{
    const auto user = saveFactoryMap (userDefinedMode, "user.omro");
    const auto userAgain = saveFactoryMap (userDefinedMode, "user-again.omro");
    const auto edited = saveEditedUserMap ("edited.omro");
    const auto mcp = saveFactoryMap (mcpMode, "mcp.omro");
    const auto logic = saveFactoryMap (logicMode, "logic.omro");

    // Two separate files of the same map, so equality is judged by content and not by path.
    const auto equal = runCli ({ "diff", user.getFullPathName(), userAgain.getFullPathName() });
    EXPECT_EQ (equal.exitCode, 0) << equal.err;
    EXPECT_TRUE (equal.out.isEmpty()) << equal.out;

    const auto oneControl = runCli ({ "diff", user.getFullPathName(), edited.getFullPathName() });
    EXPECT_EQ (oneControl.exitCode, 1) << oneControl.err;
    // Only the parts that differ are listed, on one line for the control. The factory value 9 is
    // the note A in octave -1, and its caption is quoted so that the leading space can be seen.
    EXPECT_EQ (oneControl.out, "10\tbutton\tSOLO 2\ttype: note -> cc; channel: 1 -> 5; value: 9 -> 7; caption: \" A(-1)\" -> \"CC7\"\n");

    // Both User Defined maps are read as they are, though each one's load rewrites the same table.
    const auto reversed = runCli ({ "diff", edited.getFullPathName(), user.getFullPathName() });
    EXPECT_EQ (reversed.out, "10\tbutton\tSOLO 2\ttype: cc -> note; channel: 5 -> 1; value: 7 -> 9; caption: \"CC7\" -> \" A(-1)\"\n");

    // The same messages in another mode: the mode differs, and so do the captions Logic gives its notes.
    const auto modes = runCli ({ "diff", mcp.getFullPathName(), logic.getFullPathName() });
    EXPECT_EQ (modes.exitCode, 1);
    const auto lines = modes.outLines();
    ASSERT_FALSE (lines.isEmpty());
    EXPECT_EQ (lines[0], "mode: mackie -> logic");
    EXPECT_TRUE (lines.contains ("1\tbutton\tREC 1\tcaption: \" C(-1)\" -> \"REC.1\""));
    for (const auto& line : lines)
        EXPECT_FALSE (line.startsWith ("95\t")) << "a knob's caption is the same in both";

    const auto sameMessagesOtherMode = runCli ({ "diff", mcp.getFullPathName(), user.getFullPathName() });
    EXPECT_EQ (sameMessagesOtherMode.exitCode, 1);
    // All controls are equal here, and the mode alone is enough for exit code 1.
    EXPECT_EQ (sameMessagesOtherMode.out, "mode: mackie -> user-defined\n");

    const auto missing = runCli ({ "diff", user.getFullPathName(), folder.getChildFile ("none.omro").getFullPathName() });
    // The other commands end with 1 when a file is missing, but here 1 already means "different",
    // so a script needs 2 to tell the two apart.
    EXPECT_EQ (missing.exitCode, 2);
    EXPECT_TRUE (missing.err.contains ("none.omro: no such file")) << missing.err;
    EXPECT_EQ (runCli ({ "diff", user.getFullPathName() }).exitCode, 2);
}

TEST_F (CliMapFiles, RenderPaintsThePanelOfEachSurfaceWithTheMapsCaptions)
{
    const auto user = saveFactoryMap (userDefinedMode, "user.omro");
    const auto edited = saveEditedUserMap ("edited.omro");

    // Runs one render and loads the picture it wrote. An unreadable file gives an invalid image,
    // which the callers check for before they look at any pixel.
    auto render = [&] (const juce::File& map, const juce::String& product, const juce::String& name)
    {
        const auto out = folder.getChildFile (name);
        const auto run = runCli ({ "render", map.getFullPathName(), out.getFullPathName(), "--product", product });
        EXPECT_EQ (run.exitCode, 0) << run.err;
        return juce::ImageFileFormat::loadFrom (out);
    };

    const auto x = render (user, "X", "x.png");
    const auto xs = render (user, "130", "xs.png");
    ASSERT_TRUE (x.isValid() && xs.isValid());
    // Both panels are 670 high, and the XS is 250 narrower than the X.
    EXPECT_EQ (x.getBounds(), juce::Rectangle<int> (0, 0, 1010, 670));
    EXPECT_EQ (xs.getBounds(), juce::Rectangle<int> (0, 0, 760, 670));
    EXPECT_EQ (x.getPixelAt (5, 5), juce::Colour (0xffeeeeee)) << "the panel's own background";

    // One caption changed changes the picture on that control only: SOLO 2 of the mixer section.
    const auto changed = render (edited, "X", "edited.png");
    ASSERT_TRUE (changed.isValid());
    // Grows into the smallest rectangle that holds every changed pixel, so a single pixel changed
    // elsewhere would stretch it beyond the button.
    juce::Rectangle<int> differing;
    for (int y = 0; y < x.getHeight(); ++y)
        for (int px = 0; px < x.getWidth(); ++px)
            if (x.getPixelAt (px, y) != changed.getPixelAt (px, y))
                differing = differing.isEmpty() ? juce::Rectangle<int> (px, y, 1, 1) : differing.getUnion ({ px, y, 1, 1 });

    // Needed next to the check below: if the new caption had not been painted at all, there would
    // be no difference to place.
    EXPECT_FALSE (differing.isEmpty());
    // The area of SOLO 2 runs from x 88 to 138 and from y 266 to 290, and every changed pixel must
    // lie inside it.
    EXPECT_TRUE (juce::Rectangle<int> (88, 66 + 200, 51, 25).contains (differing)) << differing.toString();

    const auto missing = runCli ({ "render", folder.getChildFile ("none.omro").getFullPathName(),
                                   folder.getChildFile ("none.png").getFullPathName() });
    EXPECT_EQ (missing.exitCode, 1);
    EXPECT_TRUE (missing.err.contains ("no such file (Could not load mapping data)")) << missing.err;
    // A map that cannot be loaded must not leave an empty or half-made picture behind.
    EXPECT_FALSE (folder.getChildFile ("none.png").exists());
}
