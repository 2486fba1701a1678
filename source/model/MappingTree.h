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
// JUCE's ValueTree is final, so a MappingTree holds the tree it works on rather than being one: it shares
// that node, converts to it implicitly, and a MappingTree and a ValueTree on the same node are interchangeable.
class MappingTree
{
public:
    MappingTree();
    explicit MappingTree (ControlMode mode);
    // Shares the node of an existing tree.
    explicit MappingTree (const juce::ValueTree& tree);

    void buildControls();
    // Node changes go onto the given undo history, when there is one.
    void applyModeDefaults (juce::UndoManager* undoManager = nullptr);

    ControlMode getMode() const;
    int getNumControls() const { return numControls; }
    juce::ValueTree getControl (int position) const;
    juce::ValueTree findControl (int id) const;

    void splitByKind (juce::Array<juce::ValueTree>& buttons, juce::Array<juce::ValueTree>& knobs,
                      juce::Array<juce::ValueTree>& jogWheels, juce::Array<juce::ValueTree>& faders,
                      juce::Array<juce::ValueTree>& masterFaders) const;

    // The shared node.
    const juce::ValueTree& getTree() const noexcept { return tree; }
    operator juce::ValueTree() const noexcept { return tree; }

    bool isValid() const noexcept { return tree.isValid(); }
    juce::Identifier getType() const noexcept { return tree.getType(); }
    const juce::var& operator[] (const juce::Identifier& name) const noexcept { return tree[name]; }
    juce::var getProperty (const juce::Identifier& name, const juce::var& defaultValue = {}) const { return tree.getProperty (name, defaultValue); }
    void setProperty (const juce::Identifier& name, const juce::var& value) { tree.setProperty (name, value, nullptr); }
    juce::ValueTree getChildWithName (const juce::Identifier& type) const { return tree.getChildWithName (type); }
    std::unique_ptr<juce::XmlElement> createXml() const { return tree.createXml(); }

private:
    juce::ValueTree tree;
};

} // namespace omro
