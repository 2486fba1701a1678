#pragma once

#include "model/MappingTree.h"
#include <juce_events/juce_events.h>
#include <functional>
#include <memory>
#include <optional>

namespace omro
{

// The model: the four mapping documents, the current mode, the product being edited and the MIDI
// device to send to. A process-wide singleton, never created again once deleted.
class ZentrolaProX
{
public:
    virtual ~ZentrolaProX();

    JUCE_DECLARE_SINGLETON (ZentrolaProX, true)

    juce::ValueTree getCurrentMap();
    ControlMode getMode();
    void setMode (ControlMode mode);
    int getProductCode() const;
    void setProductCode (int code);
    juce::String getDeviceName() const;
    void setDeviceName (const juce::String& name);

    juce::Result loadMapping (const juce::File& file);
    juce::Result saveMapping (const juce::File& file);
    // The map a mapping file's document holds when the editor would load it, else an invalid map.
    static MappingTree readLoadableMap (const juce::XmlElement& map);
    // Puts a map kept unsaved by an earlier run in place of its mode's map and shows it, as a load does,
    // but as a change: it still counts as unsaved.
    juce::Result restoreMapping (const juce::ValueTree& map);
    // The mode whose map a load of this file would replace; nothing when the file would not load.
    static std::optional<ControlMode> readMappingFileMode (const juce::File& file);

    // Each mode keeps its own undo history. A change of a control, a reset and a load are each one step,
    // together with what they do to the working tables.
    juce::UndoManager& getUndoManager (ControlMode mode);
    // Runs a change of the current map as one undoable step; node changes must use the current mode's
    // undo manager, the working tables are recorded here. A change recorded within another is part of
    // that one's step.
    void recordChange (const std::function<void()>& change);
    // Resets the current map to its mode's defaults. The User Defined map and table keep their values
    // when another mode is reset.
    void resetCurrentMap();
    // Undo and redo within the current mode; false when there was nothing to do.
    bool undo();
    bool redo();
    // Forgets every mode's undo history and takes the maps as they are as unchanged (tests, and the page's
    // maps restored from an earlier visit).
    void clearHistory();

    // Whether a mode's map differs from what it was when last loaded or saved. Only a load and a save
    // (and clearHistory) take a map as unchanged: a send keeps nothing the user can reach.
    bool isMapChanged (ControlMode mode);

    // Sends the current map into the surface; lives with the device link (device/MappingTransfer.cpp).
    juce::Result sendMapping();

    // The "modes" tree, for the settings and for tests.
    juce::ValueTree getModes();

    // Where the settings file goes; tests point it into a temporary folder (an empty File restores the
    // product's location). Must be set before the model is created.
    // The OMRO_SETTINGS_FOLDER environment variable does the same for a whole process.
    static void setSettingsFolderOverride (const juce::File& folder);
    static juce::File getSettingsFile();
    // The all-users file when it can be written, otherwise the user's own under the configuration folder
    // (configHome, or ~/.config when that is empty or no full path).
    static juce::File chooseSettingsFile (const juce::File& allUsersFile, const juce::String& configHome);
    static juce::PropertiesFile::Options getSettingsOptions();

private:
    ZentrolaProX();
    class Impl;
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE (ZentrolaProX)
};

} // namespace omro
