#pragma once

#include "model/ZentrolaProX.h"
#include <vector>

namespace omro::cli
{

// One control of the current map as the editor shows it: what its boxes hold and its caption.
struct ControlRow
{
    int id = 0;
    ControlKind kind = ControlKind::button;
    juce::String name;          // on the surface
    bool hasTypeAndChannel = true;   // false in HUI, where the editor's type and channel boxes stay empty
    juce::String type;          // note, cc, program or pitch
    int channel = 1;
    int value = 0;
    juce::String caption;

    bool showsTheSameAs (const ControlRow& other) const;
};

// Every control of the model's current map in id order; only those the XS has when xsOnly.
std::vector<ControlRow> listControls (ZentrolaProX& model, bool xsOnly);

// The word for a type nibble on omro-cli's command line: note, cc, program or pitch; "-" for no type.
juce::String typeWord (int typeNibble);

// The nibble of such a word (case ignored), or -1.
int parseTypeWord (const juce::String& word);

// One line of omro-cli show: id, kind, name, type, channel, value and caption, separated by tabs.
juce::String rowLine (const ControlRow& row);

juce::var rowJson (const ControlRow& row);

// What differs between two rows of one control, "type: note -> cc; value: 0 -> 16"; empty when nothing does.
juce::String describeDifferences (const ControlRow& before, const ControlRow& after);

} // namespace omro::cli
