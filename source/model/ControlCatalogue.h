#pragma once

#include <juce_core/juce_core.h>
#include <cstdint>

namespace omro
{

constexpr int numControls = 114;

enum class ControlKind
{
    button = 0,
    knob = 1,
    jogWheel = 2,
    fader = 3,
    masterFader = 4
};

// Status nibbles of the channel messages a control can send.
namespace MessageType
{
    constexpr int note = 9;
    constexpr int cc = 11;
    constexpr int program = 12;
    constexpr int pitch = 14;
}

// {type nibble, status byte, data byte}; the type nibble is stored twice and every writer sets both.
struct MessageRecord
{
    std::uint8_t type = 0;
    std::uint8_t status = 0;
    std::uint8_t data = 0;
};

int recordIndex (int id);
ControlKind kindOfControl (int id);
int positionOfControl (int id);
bool isButtonControl (int id);
bool isPedalControl (int id);
bool isLockedControl (int id);

juce::String kindText (ControlKind kind);
ControlKind parseKindText (const juce::String& text);

juce::String typeText (int typeNibble);
int parseTypeText (const juce::String& text);       // type index 0-3 into {9, 11, 14, 12}
int typeNibbleForTextIndex (int typeIndex);          // 0 -> 9, 1 -> 11, 2 -> 14, 3 -> 12

int messageTypeCount (ControlKind kind);              // how many types the kind may send: 3 for a button, else 2
int messageTypeIndex (ControlKind kind, int typeNibble);
int messageTypeForIndex (ControlKind kind, int typeIndex);
juce::String messageTypeName (int row);

juce::String noteName (int note);
juce::String ccName (int controller);
juce::String genericName (ControlKind kind, int typeIndex, int data);

} // namespace omro
