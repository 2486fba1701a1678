#pragma once

#include "ui/MappingDocumentState.h"
#include "ui/UserPrompts.h"
#include <functional>

namespace omro
{

// Load File, Save File and the question before changed work is lost, as the user goes through them: the
// chooser, the questions in their order, the load or the save, and the failure shown. What the files hold
// and which maps changed is MappingDocumentState's; the panel only shows the map the flows leave in place.
class MappingFileFlows
{
public:
    MappingFileFlows (ZentrolaProX& model, UserPrompts& prompts);

    // The panel's prompts, when it is given others.
    void setUserPrompts (UserPrompts& newPrompts)   { prompts = &newPrompts; }

    // Called whenever a flow has put another mode or map in place: after every load (one that failed
    // too), and when a changed map of a mode not shown is about to be saved. The panel then shows the
    // model's mode and map.
    std::function<void()> onMapReplaced;

    // Load File: a file chosen in the folder last used, then opened as openMappingFile opens it.
    void loadFile();
    // Save File: the current map to a chosen file (".omro" added to a bare name, asking before that
    // replaces a file); false when nothing was saved.
    bool saveFile();

    // What a file given from outside (the command line, a second start) gets, and Load File once a file is
    // chosen: asks about changed work in the map the file replaces (its own mode's, which need not be the
    // one shown; the question names a file from outside), then loads it.
    void openMappingFile (const juce::File& file);
    // Loads a file without a question: loads it and shows a failure.
    void loadMappingFile (const juce::File& file);

    // Offers to save every mode's map that changed since it was last loaded or saved (a send does not
    // count), in mode order; false when the user cancels (or a save does not happen), so that whatever
    // was about to end it does not.
    bool askToSaveChanges();
    // The same for one mode's map.
    bool askToSaveChanges (ControlMode mode);

    // Whether any mode's map changed since it was last loaded or saved.
    bool hasChangedMaps() const;
    // For when the editor ends without being able to ask: every changed map goes into the file of unsaved
    // maps (UnsavedMaps), with the file it was last loaded from or saved to. With none changed the file
    // is left as it is: it may hold an earlier run's maps, not yet offered back.
    juce::Result keepUnsavedMaps (const juce::File& file);
    // At start: offers the maps an earlier run kept so, Restore or Discard; the file goes with the answer
    // (a quit that ends the question answers nothing). A file that cannot be read is left alone, and the
    // failure is returned for the editor to report.
    juce::Result offerUnsavedMaps (const juce::File& file);

    const MappingDocumentState& getDocuments() const   { return documents; }

private:
    void mapReplaced();
    void openMappingFile (const juce::File& file, bool fromOutside);
    bool askToSaveChanges (ControlMode mode, const juce::String& question);

    ZentrolaProX& model;
    UserPrompts* prompts;
    MappingDocumentState documents;

    JUCE_DECLARE_NON_COPYABLE (MappingFileFlows)
};

} // namespace omro
