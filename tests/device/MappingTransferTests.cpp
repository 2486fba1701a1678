/*
 * Checks how a control map travels to the surface, from the message builders up to the output
 * port. The Transfers tests send through the model and compare what a simulated surface decoded,
 * the TransferMessages tests call the builders directly, and the Connection tests swap in ports
 * that record every call to see opening, pacing and errors. The model is one shared instance, so
 * both fixtures restore its defaults before and after each test. A test sets mode, product code or
 * edits first and sends afterwards, then compares bytes at fixed places in a stream of 262
 * messages.
 */
#include "device/MappingTransfer.h"
#include "device/MidiHex.h"
#include "device/SurfaceConnection.h"
#include "support/SurfaceTestSupport.h"

using namespace omro;

namespace
{
    // Places in the stream (0-based) of a control's channel/type message and of its value message.
    int channelTypePosition (int id) { return id <= 94 ? 32 + id : id <= 112 ? 221 + id - 95 : 257 + id - 113; }
    // Within each of three id ranges all channel/type messages come first and the values follow:
    // ids 1 to 94 at 33 and 127, ids 95 to 112 at 221 and 239, ids 113 and 114 at 257 and 259. Id
    // 114 thus has its value at 126 + 133 + 1 = 260, right before the closing message at 261. A
    // change to the size of a range moves every place after it, in both functions.
    int valuePosition (int id)       { return id <= 94 ? 126 + id : id <= 112 ? 239 + id - 95 : 259 + id - 113; }

    juce::String hexAt (const SimulatedSurface::Transfer& t, int position)
    {
        // A stream that ended early gives a readable mismatch here instead of an access past the
        // end of the vector.
        return juce::isPositiveAndBelow (position, (int) t.messages.size()) ? toHexBytes (t.messages[(size_t) position]) : "(none)";
    }

    // Runs the whole path from the model to a simulated surface on virtual ports, so a test sees
    // what was decoded as well as the raw bytes.
    struct Transfers : public ::testing::Test
    {
        void SetUp() override
        {
            model = ZentrolaProX::getInstance();
            test::restoreModelDefaults();
            // The port is looked up by its exact name, so the model has to carry the name the
            // simulated surface listens under.
            model->setDeviceName (port.surface.getPortName());
        }

        void TearDown() override { test::restoreModelDefaults(); }

        // Uses EXPECT throughout, since the ASSERT macros need a function that returns void. A
        // caller that indexes the messages must therefore check their number itself or go through
        // hexAt. The count of one transfer holds only if the surface was cleared since any earlier
        // send.
        SimulatedSurface::Transfer sendAndDecode()
        {
            const auto result = model->sendMapping();
            EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
            EXPECT_EQ (port.surface.getNumTransfers(), 1);
            auto t = port.surface.getLastTransfer();
            EXPECT_TRUE (t.isGood()) << t.problems.joinIntoString ("\n");
            EXPECT_TRUE (port.surface.getStrayMessages().isEmpty());
            return t;
        }

        // Edits a control of the current map as the editor does: the working table and the node together.
        void edit (int id, int typeNibble, int channel, int value)
        {
            const auto mode = model->getMode();
            // Both sides are needed: in user-defined mode the transfer takes type and channel from
            // the working table but the value from the node. An edit of the table alone would
            // arrive with the old value.
            setTableType (mode, id, typeNibble);
            setTableChannel (mode, id, channel);
            setTableData (mode, id, value);
            // The wrapper and the node it returns are handles to shared tree data, so the
            // properties set below land in the model's own map. The null argument means that no
            // undo manager records them.
            auto node = MappingTree (model->getCurrentMap()).findControl (id);
            node.setProperty (ids::type, typeText (typeNibble), nullptr);
            node.setProperty (ids::chan, channel, nullptr);
            node.setProperty (ids::value, value, nullptr);
        }

        ZentrolaProX* model = nullptr;
        test::SurfaceOnVirtualPorts port;
    };
}

TEST_F (Transfers, FactoryMcpMapOfTheXModelArrivesAsInTheWorkedExample)
{
    const auto t = sendAndDecode();

    ASSERT_EQ ((int) t.messages.size(), 262);
    EXPECT_EQ (t.productCode, 94);
    EXPECT_EQ (t.mode, mcpMode);
    EXPECT_EQ (hexAt (t, 0), "9F 00 00");
    EXPECT_EQ (hexAt (t, 31), "9F 1F 00");
    EXPECT_EQ (hexAt (t, 32), "F0 1D 03 00 5E 00 01 7F F7");
    EXPECT_EQ (hexAt (t, 261), "9E 7F 7F");

    struct Case { int id; const char* channelType; const char* value; int channel, typeCode, decodedValue; };
    // The second byte of a channel/type message is the channel less one and the third is the type
    // code, so pitch bend on channel 8 is 07 01. Values are split into two nibbles, and ids 1 to
    // 94 and the pedals add 08 to the high one: 101 is 0x65 and goes out as 0E 05, while the jog
    // wheel's 60, 0x3C, stays 03 0C.
    const Case cases[] {
        { 1,   "9F 00 00", "9F 08 00", 1, 0, 0 },     // REC.1, note 0
        { 89,  "9F 00 00", "9F 0E 05", 1, 0, 101 },   // note 101
        { 95,  "9F 00 02", "9F 01 00", 1, 2, 16 },    // knob 1, controller 16
        { 103, "9F 00 02", "9F 03 0C", 1, 2, 60 },    // jog wheel, controller 60
        { 111, "9F 07 01", "9F 00 00", 8, 1, 0 },     // fader 8, pitch bend on channel 8
        { 112, "9F 08 01", "9F 00 00", 9, 1, 0 },     // master fader, pitch bend on channel 9
        { 113, "9F 00 00", "9F 0E 06", 1, 0, 102 },   // pedal A, note 102
        { 114, "9F 00 00", "9F 0E 07", 1, 0, 103 },   // pedal B, note 103
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        EXPECT_EQ (hexAt (t, channelTypePosition (c.id)), c.channelType);
        EXPECT_EQ (hexAt (t, valuePosition (c.id)), c.value);
        EXPECT_EQ (t.control (c.id).channel, c.channel);
        EXPECT_EQ (t.control (c.id).typeCode, c.typeCode);
        EXPECT_EQ (t.control (c.id).value, c.decodedValue);
    }

    // Every control arrives with the factory message of the MCP table.
    for (int id = 1; id <= numControls; ++id)
    {
        SCOPED_TRACE (id);
        // Ids start at 1 and the table at 0. The low nibble of the status byte counts channels
        // from 0, hence the added one below.
        const auto& record = factoryMessageTable()[(size_t) (id - 1)];
        EXPECT_EQ (t.control (id).channel, (record.status & 0x0f) + 1);
        EXPECT_EQ (t.control (id).value, defaultValue (mcpMode, id));
    }
}

TEST_F (Transfers, EveryModeAndBothModelsNameThemselvesInTheModeMessage)
{
    struct Case { ControlMode mode; int product; const char* portName; const char* modeMessage; };
    // The product code is split into 7-bit halves, high one first: 130 is 1 * 128 + 2 and shows as
    // 01 02, while 94 fits in the low half as 00 5E. The byte before 7F tells the mode, from 01 to
    // 04.
    const Case cases[] {
        { mcpMode,         94,  "Zentrola Pro X",  "F0 1D 03 00 5E 00 01 7F F7" },
        { logicMode,       94,  "Zentrola Pro X",  "F0 1D 03 00 5E 00 02 7F F7" },
        { huiMode,         130, "Zentrola Pro XS", "F0 1D 03 01 02 00 03 7F F7" },
        { userDefinedMode, 130, "Zentrola Pro XS", "F0 1D 03 01 02 00 04 7F F7" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.modeMessage);
        // Forgets the transfer of the previous round, so that sendAndDecode again finds exactly
        // one.
        port.surface.clear();
        // Surface and model are renamed together; with only one of them changed the send would not
        // find its port.
        port.surface.setPortName (c.portName);
        model->setDeviceName (c.portName);
        model->setMode (c.mode);
        model->setProductCode (c.product);

        const auto t = sendAndDecode();
        EXPECT_EQ (hexAt (t, 32), c.modeMessage);
        EXPECT_EQ (t.mode, (int) c.mode);
        EXPECT_EQ (t.productCode, c.product);
        EXPECT_EQ (hexAt (t, 0), "9F 00 00") << "the opening messages go out in every mode";
    }
}

TEST_F (Transfers, HuiModeSendsChannelOneNoteForEveryControlAndHuiFunctionsAsValues)
{
    model->setMode (huiMode);
    const auto t = sendAndDecode();

    for (int id = 1; id <= numControls; ++id)
    {
        SCOPED_TRACE (id);
        // Knobs, faders and pedals are included, so the types they have in other modes must not
        // leak into this one.
        EXPECT_EQ (hexAt (t, channelTypePosition (id)), "9F 00 00");
        EXPECT_EQ (t.control (id).value, (int) MappingTree (model->getCurrentMap()).findControl (id)[ids::value]);
    }

    EXPECT_EQ (t.control (1).value, 19);      // REC.1
    // 19 is 0x13; the button form adds 08 to the high nibble, which gives 09 03.
    EXPECT_EQ (hexAt (t, valuePosition (1)), "9F 09 03");
    EXPECT_EQ (t.control (112).value, 8);     // Vol.M
}

TEST_F (Transfers, UserDefinedEditsArriveAtTheSurface)
{
    model->setMode (userDefinedMode);

    struct Case { int id, typeNibble, channel, value; const char* channelType; const char* valueMessage; int typeCode; };
    // Channel 16 goes out as 0F, and a button's 127 as 0F 0F. A button's 126 would be 0F 0E by the
    // same rule but is sent as 07 0E. Type code 0 for CC on faders 105 and 112 means that they
    // arrive as notes, though channel and value are kept.
    const Case cases[] {
        { 10,  MessageType::program, 5,  126, "9F 04 03", "9F 07 0E", 3 },   // a button's 126 has a form of its own
        { 20,  MessageType::cc,      16, 127, "9F 0F 02", "9F 0F 0F", 2 },
        { 41,  MessageType::pitch,   1,  0,   "9F 00 01", "9F 08 00", 1 },
        { 96,  MessageType::pitch,   2,  126, "9F 01 01", "9F 07 0E", 1 },   // a knob's 126 follows the plain rule
        { 97,  MessageType::cc,      3,  17,  "9F 02 02", "9F 01 01", 2 },
        { 103, MessageType::note,    4,  60,  "9F 03 00", "9F 03 0C", 0 },
        { 105, MessageType::cc,      3,  20,  "9F 02 00", "9F 01 04", 0 },   // faders know no CC
        { 106, MessageType::pitch,   12, 0,   "9F 0B 01", "9F 00 00", 1 },
        { 112, MessageType::cc,      9,  60,  "9F 08 00", "9F 03 0C", 0 },
        { 113, MessageType::cc,      2,  64,  "9F 01 02", "9F 0C 00", 2 },
        { 114, MessageType::program, 16, 5,   "9F 0F 03", "9F 08 05", 3 },
    };

    // All edits go into one map before a single send, so each row needs an id of its own.
    for (const auto& c : cases)
        edit (c.id, c.typeNibble, c.channel, c.value);

    const auto t = sendAndDecode();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        EXPECT_EQ (hexAt (t, channelTypePosition (c.id)), c.channelType);
        EXPECT_EQ (hexAt (t, valuePosition (c.id)), c.valueMessage);
        EXPECT_EQ (t.control (c.id).channel, c.channel);
        EXPECT_EQ (t.control (c.id).typeCode, c.typeCode);
        EXPECT_EQ (t.control (c.id).value, c.value);
    }

    // Untouched neighbours keep their factory messages.
    EXPECT_EQ (t.control (11).value, 10);
    // Fader 104 sits right before the edited 105, so a channel written one place off would show
    // here.
    EXPECT_EQ (t.control (104).channel, 1);
}

TEST_F (Transfers, TheStreamIsTheBuiltTransferWithOnlyTheModeAndClosingMessagesUnpaced)
{
    model->setMode (logicMode);
    // The product code is given by hand and has to equal the one the model holds after its reset,
    // or the mode messages would differ.
    const auto built = buildTransfer (model->getCurrentMap(), logicMode, 94);
    ASSERT_EQ ((int) built.size(), numTransferMessages);

    const auto t = sendAndDecode();
    // The loop below indexes both lists with the same counter, so equal length is a condition for
    // going on.
    ASSERT_EQ (t.messages.size(), built.size());

    int unpaced = 0;
    for (size_t i = 0; i < built.size(); ++i)
    {
        EXPECT_EQ (toHexBytes (t.messages[i]), toHexBytes (built[i].message)) << i;
        if (! built[i].paced)
        {
            ++unpaced;
            EXPECT_TRUE (i == 32 || i == 261) << i;
        }
    }
    // The place check in the loop allows an unpaced message only at 32 and 261; the count makes
    // sure that both are there.
    EXPECT_EQ (unpaced, 2);
}

TEST_F (Transfers, TheMapAndTablesAreReadNeverChanged)
{
    model->setMode (userDefinedMode);
    // Moves the map off its factory values, so that a send which put the defaults back would be
    // noticed too.
    edit (5, MessageType::cc, 7, 99);
    // A ValueTree is a handle to shared data. Without a deep copy, before would follow any change
    // made by the send and the comparison would hold regardless.
    const auto before = model->getModes().createCopy();
    const auto tableBefore = workingTable (userDefinedMode);

    sendAndDecode();

    EXPECT_TRUE (model->getModes().isEquivalentTo (before));
    EXPECT_TRUE (std::equal (tableBefore.begin(), tableBefore.end(), workingTable (userDefinedMode).begin(),
                             [] (const MessageRecord& a, const MessageRecord& b)
                             { return a.type == b.type && a.status == b.status && a.data == b.data; }));
}

TEST (TransferMessages, ProductCodesOfOneFamilyAreSentAsTheFamilysCode)
{
    struct Case { int code; const char* modeMessage; };
    // 177 goes out as 176, which is 01 30, and 89 as 79, which is 00 4F. 88 lies next to 89 but
    // keeps its own code, 00 58.
    const Case cases[] {
        { 94,  "F0 1D 03 00 5E 00 01 7F F7" },
        { 130, "F0 1D 03 01 02 00 01 7F F7" },
        { 176, "F0 1D 03 01 30 00 01 7F F7" },
        { 177, "F0 1D 03 01 30 00 01 7F F7" },
        { 79,  "F0 1D 03 00 4F 00 01 7F F7" },
        { 89,  "F0 1D 03 00 4F 00 01 7F F7" },
        { 88,  "F0 1D 03 00 58 00 01 7F F7" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (toHexBytes (modeMessage (mcpMode, c.code)), c.modeMessage) << c.code;
}

TEST (TransferMessages, ValueAndTypeFormsCoverTheirWholeRange)
{
    for (int v = 0; v <= 127; ++v)
    {
        SCOPED_TRACE (v);
        const auto button = buttonValueMessage (v);
        const auto plain = plainValueMessage (v);
        // For example 125 is 0x7D and gives 0F 0D, 127 gives 0F 0F, and 126 between them drops the
        // 08 and gives 07 0E, the same bytes as the plain form.
        EXPECT_EQ (button.getRawData()[1], v == 126 ? 0x07 : 0x08 | (v >> 4));
        EXPECT_EQ (button.getRawData()[2], v == 126 ? 0x0e : (v & 0x0f));
        EXPECT_EQ (plain.getRawData()[1], v >> 4);
        EXPECT_EQ (plain.getRawData()[2], v & 0x0f);
    }

    struct Case { ControlKind kind; int nibble; int code; };
    // Faders know only note and pitch bend, so CC and program fall back to code 0, as do nibbles
    // that are no message type, such as 0 and 99.
    const Case cases[] {
        { ControlKind::button, MessageType::note, 0 }, { ControlKind::button, MessageType::pitch, 1 },
        { ControlKind::button, MessageType::cc, 2 },   { ControlKind::button, MessageType::program, 3 },
        { ControlKind::knob, MessageType::cc, 2 },     { ControlKind::jogWheel, MessageType::program, 3 },
        { ControlKind::fader, MessageType::cc, 0 },    { ControlKind::fader, MessageType::pitch, 1 },
        { ControlKind::fader, MessageType::program, 0 }, { ControlKind::masterFader, MessageType::pitch, 1 },
        { ControlKind::button, 0, 0 },                 { ControlKind::knob, 99, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (transferTypeCode (c.kind, c.nibble), c.code) << (int) c.kind << " " << c.nibble;
}

// A map with a control node missing must not shift the controls after it.
TEST (TransferMessages, AMapMissingAControlKeepsEveryOtherControlAtItsPlace)
{
    MappingTree map (mcpMode);
    auto controls = map.getChildWithName (ids::controls);
    // The handle shares its data with map, so removing the node here takes it out of the map
    // passed on below.
    controls.removeChild (map.findControl (5), nullptr);

    const auto transfer = buildTransfer (map, mcpMode, 94);
    ASSERT_EQ ((int) transfer.size(), numTransferMessages);
    // The missing control still fills its place, 131, with the button form of value 0. Control 6
    // therefore stays at 132 with its note 5, and pedal 113 at 259 with its note 102.
    EXPECT_EQ (toHexBytes (transfer[(size_t) valuePosition (5)].message), "9F 08 00");
    EXPECT_EQ (toHexBytes (transfer[(size_t) valuePosition (6)].message), "9F 08 05");
    EXPECT_EQ (toHexBytes (transfer[(size_t) valuePosition (113)].message), "9F 0E 06");
}

//==============================================================================
namespace
{
    // Ports that record how each message went out, and when the port was opened and closed.
    class RecordingPorts final : public MidiPorts
    {
    public:
        // One entry per message, not per call: each message of a block gets its own entry,
        // carrying the size of the whole block.
        struct Sent
        {
            juce::String hex;
            bool asBlock;
            int blockSize;
            double startMs, endMs;
        };

        juce::StringArray names { "Zentrola Pro X" };
        bool refuseToOpen = false;
        int unplugAfter = -1;       // the port leaves the list after this many messages
        // Only successful opens are counted, so a refused open leaves opened at 0 and the index
        // unchanged.
        int opened = 0, closed = 0, lastOpenedIndex = -1;
        std::vector<Sent> sent;

        juce::StringArray getOutputNames() override { return names; }
        juce::StringArray getInputNames() override  { return {}; }
        std::unique_ptr<MidiInputPort> openInput (int, juce::MidiInputCallback&) override { return nullptr; }

        std::unique_ptr<MidiOutputPort> openOutput (int index) override
        {
            if (refuseToOpen || ! juce::isPositiveAndBelow (index, names.size()))
                return nullptr;
            ++opened;
            lastOpenedIndex = index;
            // The port keeps a reference to this object and writes to it even in its destructor,
            // so this object must outlive every port it hands out.
            return std::make_unique<Port> (*this, names[index]);
        }

    private:
        void unplugIfDue()
        {
            // Only the list of names is emptied. A port that is already open goes on accepting and
            // recording messages.
            if (unplugAfter >= 0 && (int) sent.size() >= unplugAfter)
                names.clear();
        }

        class Port final : public MidiOutputPort
        {
        public:
            Port (RecordingPorts& o, juce::String n) : owner (o), name (std::move (n)) {}
            ~Port() override { ++owner.closed; }
            juce::String getName() const override { return name; }

            void sendMessageNow (const juce::MidiMessage& m) override
            {
                // Taken once at the start of the call and used as both start and end, so a gap
                // between two entries is the time from one call to the next.
                const auto now = juce::Time::getMillisecondCounterHiRes();
                owner.sent.push_back ({ toHexBytes (m), false, 1, now, now });
                owner.unplugIfDue();
            }

            void sendBlockOfMessagesNow (const juce::MidiBuffer& b) override
            {
                const auto now = juce::Time::getMillisecondCounterHiRes();
                // Keeping the event count with each entry lets a test notice messages that were
                // bundled into one block.
                for (const auto metadata : b)
                    owner.sent.push_back ({ toHexBytes (metadata.getMessage()), true, b.getNumEvents(), now, now });
                owner.unplugIfDue();
            }

        private:
            RecordingPorts& owner;
            juce::String name;
        };
    };

    struct Connection : public ::testing::Test
    {
        void SetUp() override
        {
            model = ZentrolaProX::getInstance();
            test::restoreModelDefaults();
        }

        void TearDown() override { test::restoreModelDefaults(); }

        ZentrolaProX* model = nullptr;
        RecordingPorts ports;
        // Declared after ports, so it is built later and destroyed earlier than the object it
        // refers to. Members go after TearDown has run, so the recording ports are still in place
        // while the defaults are restored.
        ScopedMidiPorts inPlace { ports };
    };
}

TEST_F (Connection, FailuresNameTheirCauseAndSendNothing)
{
    struct Case { const char* deviceName; bool refuse; const char* expected; };
    const Case cases[] {
        { "",                 false, "No device selected" },
        { "Zentrola Pro x",   false, "Zentrola Pro x: device does not exist" },     // case matters
        { "Zentrola Pro",     false, "Zentrola Pro: device does not exist" },
        { "Zentrola Pro X",   true,  "Zentrola Pro X: could not open device" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expected);
        ports.refuseToOpen = c.refuse;
        model->setDeviceName (c.deviceName);

        const auto result = model->sendMapping();
        EXPECT_TRUE (result.failed());
        EXPECT_EQ (result.getErrorMessage(), c.expected);
        EXPECT_TRUE (ports.sent.empty());
        // Holds for the refused open as well, because the recorder counts an open only once it
        // hands out a port.
        EXPECT_EQ (ports.opened, 0);
    }

    // After a failed open the port is looked up afresh and the transfer goes through.
    ports.refuseToOpen = false;
    // The device name is still the one from the last row of the table, so that row has to name a
    // listed port.
    EXPECT_TRUE (model->sendMapping().wasOk());
    EXPECT_EQ (ports.opened, 1);
}

// The system's output port takes what is sent after its device has gone without a word: the transfer
// is no success then, whether the surface went away early or late in it.
TEST_F (Connection, ASurfaceUnpluggedDuringTheTransferFailsItWithTheReason)
{
    for (int after : { 1, 100, numTransferMessages - 1 })
    {
        SCOPED_TRACE (after);
        ports.names = { "Zentrola Pro X" };
        ports.unplugAfter = after;
        model->setDeviceName ("Zentrola Pro X");

        const auto result = model->sendMapping();
        EXPECT_TRUE (result.failed());
        EXPECT_EQ (result.getErrorMessage(), "Zentrola Pro X: device went away during the transfer; the map did not arrive whole");
    }
}

TEST_F (Connection, TheFirstPortOfTheNameIsOpened)
{
    ports.names = { "Other", "Zentrola Pro X", "Zentrola Pro X" };

    std::unique_ptr<MidiOutputPort> port;
    ASSERT_TRUE (openSurfaceOutput ("Zentrola Pro X", port).wasOk());
    ASSERT_NE (port, nullptr);
    EXPECT_EQ (port->getName(), "Zentrola Pro X");
    EXPECT_EQ (ports.opened, 1);
    // Both matching ports have the same name, so only the index tells which one was opened: 1 is
    // the first match, after "Other".
    EXPECT_EQ (ports.lastOpenedIndex, 1);
}

TEST_F (Connection, PacedMessagesGoOutAloneAndAreFollowedByTwoMillisecondsTheOthersAtOnce)
{
    model->setDeviceName ("Zentrola Pro X");
    ASSERT_TRUE (model->sendMapping().wasOk());

    EXPECT_EQ (ports.opened, 1);
    EXPECT_EQ (ports.closed, 1) << "the port is closed when the transfer ends";
    ASSERT_EQ ((int) ports.sent.size(), numTransferMessages);

    for (size_t i = 0; i < ports.sent.size(); ++i)
    {
        SCOPED_TRACE (i);
        const auto& s = ports.sent[i];
        const bool immediate = (i == 32 || i == 261);
        EXPECT_EQ (s.asBlock, ! immediate);
        // Holds for both ways of sending: a direct send is recorded with size 1, and a paced block
        // must hold a single message.
        EXPECT_EQ (s.blockSize, 1);

        if (i > 0 && ports.sent[i - 1].asBlock)
        {
            // The wait belongs to the message before: 32 goes out directly but still comes at
            // least 2 ms after 31, while nothing is asked between 32 and 33. Only a lower bound is
            // checked, so a slow machine does not fail the test.
            EXPECT_GE (s.startMs - ports.sent[i - 1].endMs, 2.0) << "a paced message is followed by 2 ms";
        }
    }

    EXPECT_EQ (ports.sent[32].hex, "F0 1D 03 00 5E 00 01 7F F7");
    EXPECT_EQ (ports.sent[261].hex, "9E 7F 7F");
}
