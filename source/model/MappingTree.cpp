/*
 * Builds and reads the control nodes of a mapping tree. A new tree first gets placeholder nodes,
 * then applyModeDefaults overwrites their message fields with the defaults of the mode stored in
 * the tree. Lookups and splitByKind hand out ValueTree handles to the same nodes, so edits made
 * through them change this document.
 */
#include "model/MappingTree.h"

#include <algorithm>

namespace omro
{

MappingTree::MappingTree()
    : tree (ids::map)
{
    buildControls();
    applyModeDefaults();
}

MappingTree::MappingTree (ControlMode mode)
    : tree (ids::map)
{
    buildControls();
    // buildControls has just stored the MCP mode, so the requested one must replace it before
    // applyModeDefaults reads it back.
    tree.setProperty (ids::mode, modeKey (mode), nullptr);
    tree.setProperty (ids::name, modeDisplayName (mode), nullptr);
    applyModeDefaults();
}

// Neither builds nodes nor applies defaults, so the values already in the tree stay as they are.
MappingTree::MappingTree (const juce::ValueTree& t)
    : tree (t)
{
}

void MappingTree::buildControls()
{
    tree.setProperty (ids::mode, modeKey (mcpMode), nullptr);
    tree.setProperty (ids::name, modeDisplayName (mcpMode), nullptr);

    auto controls = tree.getOrCreateChildWithName (ids::controls, nullptr);
    // Clearing first keeps a second call from duplicating controls.
    controls.removeAllChildren (nullptr);

    for (int position = 0; position < numControls; ++position)
    {
        // Ids start at 1: position 0 holds id 1, position 113 holds id 114.
        const auto id = position + 1;
        juce::ValueTree control (ids::control);
        control.setProperty (ids::id, id, nullptr);
        control.setProperty (ids::kind, kindText (kindOfControl (id)), nullptr);
        control.setProperty (ids::type, "note", nullptr);
        control.setProperty (ids::chan, 1, nullptr);
        control.setProperty (ids::value, 0, nullptr);
        controls.addChild (control, position, nullptr);
    }
}

void MappingTree::applyModeDefaults (juce::UndoManager* undoManager)
{
    const auto mode = getMode();

    // The three MCP-family tables are reset together whenever any map of that family is reset.
    if (! isHuiMode (mode))
        resetMcpTables();

    for (int position = 0; position < numControls; ++position)
    {
        auto control = getControl (position);

        if (! control.isValid())
            continue;

        // The id comes from the node, not the position, so reordered nodes still get their own
        // defaults.
        const int id = control[ids::id];
        control.setProperty (ids::type, typeText (tableType (mode, id)), undoManager);
        control.setProperty (ids::chan, tableChannel (mode, id), undoManager);
        control.setProperty (ids::value, defaultValue (mode, id), undoManager);
    }
}

ControlMode MappingTree::getMode() const
{
    return parseModeKey (tree[ids::mode].toString());
}

juce::ValueTree MappingTree::getControl (int position) const
{
    // An out-of-range position or a missing controls child gives an invalid tree.
    return tree.getChildWithName (ids::controls).getChild (position);
}

juce::ValueTree MappingTree::findControl (int id) const
{
    for (const auto& control : tree.getChildWithName (ids::controls))
        if ((int) control[ids::id] == id)
            return control;

    return {};
}

void MappingTree::splitByKind (juce::Array<juce::ValueTree>& buttons, juce::Array<juce::ValueTree>& knobs,
                               juce::Array<juce::ValueTree>& jogWheels, juce::Array<juce::ValueTree>& faders,
                               juce::Array<juce::ValueTree>& masterFaders) const
{
    // Indexed by the ControlKind value, so this order must match that enum. Lists are appended to,
    // not cleared.
    juce::Array<juce::ValueTree>* byKind[] = { &buttons, &knobs, &jogWheels, &faders, &masterFaders };

    for (const auto& control : tree.getChildWithName (ids::controls))
        byKind[(int) parseKindText (control[ids::kind].toString())]->add (control);

    // The transfer sends each kind in ascending id order, so the pedals come last among the buttons.
    for (auto* list : byKind)
        std::stable_sort (list->begin(), list->end(), [] (const juce::ValueTree& a, const juce::ValueTree& b)
        {
            return (int) a[ids::id] < (int) b[ids::id];
        });
}

} // namespace omro
