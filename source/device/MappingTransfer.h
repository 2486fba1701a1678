#pragma once

#include "model/ZentrolaProX.h"
#include "device/MidiPorts.h"
#include <juce_audio_basics/juce_audio_basics.h>
#include <vector>

namespace omro
{

// One message of a mapping transfer and how it goes out: paced (followed by a 2 ms pause) or at once.
struct TransferMessage
{
    juce::MidiMessage message;
    bool paced = true;
};

// 32 opening messages, the mode message, 2 x 114 control messages and the closing message.
constexpr int numTransferMessages = 262;

// Codes the surface shares between models of one family are sent as the family's code.
int normaliseProductCode (int productCode);

// The type code the surface expects for a message type on a control of a kind.
int transferTypeCode (ControlKind kind, int typeNibble);

juce::MidiMessage openingMessage (int index);
juce::MidiMessage modeMessage (int mode, int productCode);
juce::MidiMessage channelTypeMessage (ControlKind kind, int channel, int typeNibble);
juce::MidiMessage buttonValueMessage (int value);
juce::MidiMessage plainValueMessage (int value);
juce::MidiMessage closingMessage();

// The 262 messages that send a map of a mode to a product, in send order. Channel and type come from
// the mode's working table, values from the map's control nodes (0 for a node or value that is absent).
std::vector<TransferMessage> buildTransfer (const juce::ValueTree& map, int mode, int productCode);

// The transfer of the model's current map; fails when the current map belongs to no supported mode.
juce::Result buildCurrentTransfer (ZentrolaProX& model, std::vector<TransferMessage>& transfer);

// Opens the named output and sends the transfer, paced where marked; the port is closed on return.
// Fails, with nothing sent, when the port cannot be found or opened, and after sending when the port
// is no longer listed (the surface was unplugged on the way).
juce::Result sendTransfer (const juce::String& deviceName, const std::vector<TransferMessage>& transfer);

} // namespace omro
