#include "device/MappingTransfer.h"
#include "device/PrecisePause.h"
#include "device/SurfaceConnection.h"
#include <array>

namespace omro
{

namespace
{
    constexpr int transferStatus = 0x9f;     // Note On, channel 16
    constexpr int numOpeningMessages = 32;

    // Type codes indexed by type nibble: buttons, knobs and the jog wheel know Note, Pitch, CC and
    // Program; faders only Pitch, everything else reads as 0 there.
    constexpr std::array<int, 16> switchAndKnobTypeCodes { 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                           0,   // 9 Note
                                                           0,
                                                           2,   // 11 CC
                                                           3,   // 12 Program
                                                           0,
                                                           1,   // 14 Pitch
                                                           0 };

    constexpr std::array<int, 16> faderTypeCodes { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                   1,   // 14 Pitch
                                                   0 };

    // The surface takes its controls in three groups, channel and type messages of a group first, then
    // its values: buttons 1-94, then knobs, jog wheel, faders and master fader (95-112, in id order),
    // then the two pedals (113-114), which the surface expects last.
    struct ControlGroup
    {
        int firstId, lastId;
    };

    constexpr std::array<ControlGroup, 3> transferGroups { { { 1, 94 }, { 95, 112 }, { 113, 114 } } };

    bool isFaderKind (ControlKind kind)
    {
        return kind == ControlKind::fader || kind == ControlKind::masterFader;
    }

    int controlValue (const MappingTree& map, int id)
    {
        return (int) map.findControl (id).getProperty (ids::value, 0);
    }
}

int normaliseProductCode (int productCode)
{
    if (productCode == 176 || productCode == 177)
        return 176;
    if (productCode == 79 || productCode == 89)
        return 79;
    return productCode;
}

int transferTypeCode (ControlKind kind, int typeNibble)
{
    if (! juce::isPositiveAndBelow (typeNibble, 16))
        return 0;
    return isFaderKind (kind) ? faderTypeCodes[(size_t) typeNibble] : switchAndKnobTypeCodes[(size_t) typeNibble];
}

juce::MidiMessage openingMessage (int index)
{
    return juce::MidiMessage (transferStatus, index & 0x7f, 0);
}

// F0 1D 03, the product code in two 7-bit halves, 00, mode + 1, 7F, F7.
juce::MidiMessage modeMessage (int mode, int productCode)
{
    const auto code = normaliseProductCode (productCode);
    const juce::uint8 body[] { 0x1d, 0x03,
                               (juce::uint8) ((code >> 7) & 0x7f), (juce::uint8) (code & 0x7f),
                               0x00, (juce::uint8) ((mode + 1) & 0x7f), 0x7f };
    return juce::MidiMessage::createSysExMessage (body, (int) sizeof (body));
}

juce::MidiMessage channelTypeMessage (ControlKind kind, int channel, int typeNibble)
{
    return juce::MidiMessage (transferStatus, juce::jlimit (0, 15, channel - 1), transferTypeCode (kind, typeNibble));
}

// A button's value carries the 08 bit in its high nibble, except 126, which the surface takes as 07 0E.
juce::MidiMessage buttonValueMessage (int value)
{
    if (value == 126)
        return juce::MidiMessage (transferStatus, 0x07, 0x0e);
    return juce::MidiMessage (transferStatus, 0x08 | ((value & 0xf0) >> 4), value & 0x0f);
}

juce::MidiMessage plainValueMessage (int value)
{
    return juce::MidiMessage (transferStatus, (value & 0xf0) >> 4, value & 0x0f);
}

juce::MidiMessage closingMessage()
{
    return juce::MidiMessage (0x9e, 0x7f, 0x7f);
}

// Controls are taken by id from the catalogue rather than from the nodes' own "id" and "kind" texts:
// the surface reads the stream by position, so a hand-edited map with a node missing, repeated or
// of another kind must not shift every message after it.
std::vector<TransferMessage> buildTransfer (const juce::ValueTree& mapTree, int mode, int productCode)
{
    const MappingTree map (mapTree);
    std::vector<TransferMessage> transfer;
    transfer.reserve ((size_t) numTransferMessages);

    for (int t = 0; t < numOpeningMessages; ++t)
        transfer.push_back ({ openingMessage (t), true });

    transfer.push_back ({ modeMessage (mode, productCode), false });

    for (const auto& group : transferGroups)
    {
        for (int id = group.firstId; id <= group.lastId; ++id)
            transfer.push_back ({ channelTypeMessage (kindOfControl (id), tableChannel (mode, id), tableType (mode, id)), true });

        for (int id = group.firstId; id <= group.lastId; ++id)
        {
            const auto value = controlValue (map, id);
            transfer.push_back ({ isButtonControl (id) ? buttonValueMessage (value) : plainValueMessage (value), true });
        }
    }

    transfer.push_back ({ closingMessage(), false });
    jassert ((int) transfer.size() == numTransferMessages);
    return transfer;
}

juce::Result buildCurrentTransfer (ZentrolaProX& model, std::vector<TransferMessage>& transfer)
{
    transfer.clear();
    const auto map = model.getCurrentMap();
    const auto mode = model.getMode();

    // Any other mode has no table, and its mode byte would mean nothing to the surface.
    if (! map.isValid() || ! isSupportedMode (mode))
        return juce::Result::fail ("The current mapping belongs to no supported mode");

    transfer = buildTransfer (map, mode, model.getProductCode());
    return juce::Result::ok();
}

juce::Result sendTransfer (const juce::String& deviceName, const std::vector<TransferMessage>& transfer)
{
    std::unique_ptr<MidiOutputPort> port;
    const auto opened = openSurfaceOutput (deviceName, port);

    if (opened.failed())
        return opened;

    const ScopedFineTimerSlack fineWakeUps;
    juce::MidiBuffer buffer;

    for (const auto& item : transfer)
    {
        if (item.paced)
            sendPaced (*port, buffer, item.message);
        else
            port->sendMessageNow (item.message);
    }

    // A surface unplugged during the transfer goes unnoticed by the system's output port, which drops
    // what it cannot deliver: that the port has left the list is what tells.
    if (! MidiPorts::current().getOutputNames().contains (deviceName))
        return juce::Result::fail (deviceName + ": device went away during the transfer; the map did not arrive whole");

    return juce::Result::ok();
}

} // namespace omro

//==============================================================================
juce::Result omro::ZentrolaProX::sendMapping()
{
    std::vector<TransferMessage> transfer;
    const auto built = buildCurrentTransfer (*this, transfer);

    if (built.failed())
        return built;

    return sendTransfer (getDeviceName(), transfer);
}
