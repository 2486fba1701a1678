#pragma once

#include "model/ControlModes.h"
#include <juce_data_structures/juce_data_structures.h>

namespace omro
{

namespace ids
{
    inline const juce::Identifier modes { "modes" }, current { "current" }, map { "map" }, mode { "mode" },
        name { "name" }, controls { "controls" }, control { "control" }, id { "id" }, kind { "kind" },
        type { "type" }, chan { "chan" }, value { "value" };
}

// The mapping document of one control mode: a "map" tree with one "controls" child of 114 "control" nodes.
class MappingTree : public juce::ValueTree
{
public:
    MappingTree();
    explicit MappingTree (ControlMode mode);
    // Shares the node of an existing tree.
    explicit MappingTree (const juce::ValueTree& tree);

    void buildControls();
    void applyModeDefaults();

    ControlMode getMode() const;
    int getNumControls() const { return numControls; }
    juce::ValueTree getControl (int position) const;
    juce::ValueTree findControl (int id) const;

    void splitByKind (juce::Array<juce::ValueTree>& buttons, juce::Array<juce::ValueTree>& knobs,
                      juce::Array<juce::ValueTree>& jogWheels, juce::Array<juce::ValueTree>& faders,
                      juce::Array<juce::ValueTree>& masterFaders) const;
};

} // namespace omro
