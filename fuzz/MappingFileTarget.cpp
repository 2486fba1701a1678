/*
 * Writes the input to a scratch file, loads it into the one shared model and judges the outcome
 * against snapshots of that model. A refused load is compared with the snapshot kept from earlier
 * inputs; an accepted one is saved, loaded again and compared with itself. The model, the scratch
 * folder and the snapshot live on from input to input, so an accepted load has to end with the
 * defaults restored and a fresh snapshot.
 */
#include "FuzzTargets.h"
#include "model/ZentrolaProX.h"
#include <optional>

namespace omro::fuzz
{

namespace
{
    struct Scratch
    {
        Scratch()
        {
            folder.createDirectory();
            ZentrolaProX::setSettingsFolderOverride (folder.getChildFile ("settings"));
        }

        ~Scratch() { folder.deleteRecursively(); }

        // Its initialiser runs before the constructor's body, which relies on the chosen name.
        juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getNonexistentChildFile ("omro-fuzz-mapping", {}, false) };
    };

    juce::String xmlText (const juce::ValueTree& tree)
    {
        auto xml = tree.createXml();
        return xml != nullptr ? xml->toString (juce::XmlElement::TextFormat().singleLine()) : juce::String();
    }

    // The mode, the four maps and every working table, cheap to compare.
    struct ModelState
    {
        // The deep copy is essential: a ValueTree is a handle to shared data, so a plain copy
        // would change along with the model and matches would miss the difference.
        explicit ModelState (ZentrolaProX& model)
            : mode (model.getMode()), modes (model.getModes().createCopy())
        {
            for (int m = 0; m < numSupportedModes; ++m)
                tables[(size_t) m] = workingTable (m);
        }

        // Compared with the live model, so that the common case (a refused input) copies nothing.
        bool matches (ZentrolaProX& model) const
        {
            // The cheap mode test comes first; isEquivalentTo then compares properties and
            // children by content, not by identity.
            if (mode != model.getMode() || ! modes.isEquivalentTo (model.getModes()))
                return false;

            for (size_t m = 0; m < tables.size(); ++m)
            {
                const auto& live = workingTable ((int) m);

                for (size_t r = 0; r < tables[m].size(); ++r)
                    if (tables[m][r].type != live[r].type || tables[m][r].status != live[r].status
                         || tables[m][r].data != live[r].data)
                        return false;
            }

            return true;
        }

        ControlMode mode;
        juce::ValueTree modes;
        std::array<MessageTable, numSupportedModes> tables;
    };

    // Swaps the children of the model's own tree for newly built maps, appended in mode order so
    // that a child's index stays its mode number. The handle from getModes shares the model's
    // data, so these edits reach the model. The histories are cleared last, once the other changes
    // are done.
    void restoreDefaults (ZentrolaProX& model)
    {
        auto modes = model.getModes();
        modes.removeAllChildren (nullptr);

        for (int mode = 0; mode < numSupportedModes; ++mode)
            modes.appendChild (MappingTree ((ControlMode) mode).getTree(), nullptr);

        model.setMode (mcpMode);

        // Each load is a step of its mode's history; kept, the histories would grow with every input.
        for (int mode = 0; mode < numSupportedModes; ++mode)
            model.getUndoManager ((ControlMode) mode).clearUndoHistory();
    }
}

void mappingFile (const std::uint8_t* data, std::size_t size)
{
    // Built on the first call, ahead of getInstance, so the settings override is already in place
    // when this target first asks for the model.
    static Scratch scratch;
    auto& model = *ZentrolaProX::getInstance();

    const auto input = scratch.folder.getChildFile ("input.omro");
    check (input.replaceWithData (data, size), "the input could not be written");

    // The model as the previous input left it; taken again only after a load that succeeded.
    static std::optional<ModelState> before;

    if (! before.has_value())
        before.emplace (model);

    const auto result = model.loadMapping (input);

    if (result.failed())
    {
        check (result.getErrorMessage() == "Could not load mapping data", "a failed load has the wrong text");
        check (before->matches (model), "a failed load changed the model");
        return;
    }

    const auto loaded = model.getCurrentMap();
    check (isSupportedMode (model.getMode()), "a loaded map has no supported mode");
    check (loaded.getChildWithName (ids::controls).getNumChildren() == numControls, "a loaded map lacks controls");

    const auto saved = scratch.folder.getChildFile ("saved.omro");
    check (model.saveMapping (saved).wasOk(), "a loaded map cannot be saved");

    // Text and snapshot are taken before the second load, since afterwards the model can show only
    // the reloaded map.
    const auto text = xmlText (loaded);
    const ModelState state (model);
    check (model.loadMapping (saved).wasOk(), "a saved map does not load");
    check (xmlText (model.getCurrentMap()) == text, "a saved map loads back as another map");
    // Goes further than the text comparison, which covers the current map: the mode, the other
    // modes' maps and the working tables must match too.
    check (state.matches (model), "loading a saved map again changed the model");

    restoreDefaults (model);
    // Without a new snapshot, the next refused input would be measured against a state from before
    // this reset.
    before.emplace (model);
}

} // namespace omro::fuzz
