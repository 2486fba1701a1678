#pragma once

#include "model/ControlCatalogue.h"
#include <array>

namespace omro
{

enum ControlMode
{
    mcpMode = 0,
    logicMode = 1,
    huiMode = 2,
    userDefinedMode = 3,
    nuendoMode = 4,
    samplitudeMode = 5,
    abletonLiveMode = 6,
    reaperMode = 7,
    studioOneMode = 8,
    reasonMode = 9,
    bitwigMode = 10
};

constexpr int numSupportedModes = 4;

juce::String modeKey (int mode);
juce::String modeDisplayName (int mode);
// The name with its article, for a sentence: "an MCP", "a Logic".
juce::String modeDisplayNameWithArticle (int mode);
ControlMode parseModeKey (const juce::String& text);
bool isHuiMode (int mode);
bool isSupportedMode (int mode);
// Whether the editor lets the user change the control's message: in User Defined (MCP) only, never a locked one.
bool isEditableControl (int mode, int id);

using MessageTable = std::array<MessageRecord, numControls>;

const MessageTable& factoryMessageTable();
// The process-wide working table of a supported mode (0-3); any other value gives the MCP table.
MessageTable& workingTable (int mode);

int tableChannel (int mode, int id);
int tableType (int mode, int id);
int tableData (int mode, int id);
void setTableChannel (int mode, int id, int channel);
void setTableType (int mode, int id, int typeNibble);
void setTableData (int mode, int id, int value);
void resetMcpTables();
int defaultValue (int mode, int id);

int messageChoiceCount (int mode, ControlKind kind);
int messageChoiceValue (int mode, ControlKind kind, int i);
juce::String messageChoiceLabel (int mode, ControlKind kind, int i, int typeNibble);
int messageChoiceIndex (int mode, ControlKind kind, int value);

int assignmentCount (int mode, ControlKind kind);
int assignmentValue (int mode, ControlKind kind, int i);
juce::String assignmentLabel (int mode, ControlKind kind, int i);
int assignmentIndex (int mode, ControlKind kind, int value);

juce::String buttonLabel (int mode, int note);
juce::String huiFunctionName (int index);

} // namespace omro
