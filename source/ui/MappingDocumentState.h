#pragma once

#include "model/ControlModes.h"
#include <juce_core/juce_core.h>
#include <optional>

namespace omro
{

class ZentrolaProX;

// The editor's file jobs, apart from any window: loading and saving a mode's map, which file each map was
// last loaded from or saved to in this run, where the file choosers start and what Save proposes, and
// which maps would be lost (and the question asked first). A map counts as unchanged only against what
// was last loaded or saved: sending it into the surface keeps nothing the user can reach.
// The main panel opens the choosers and asks the questions; this class decides what they hold.
class MappingDocumentState
{
public:
    explicit MappingDocumentState (ZentrolaProX& model);

    // The model's load; once it has worked, the file is the one its mode's map came from and its folder
    // is the one last used.
    juce::Result load (const juce::File& file);
    // The model's save of the current map, kept in the same way.
    juce::Result save (const juce::File& file);

    // Whether the mode's map differs from what was last loaded or saved.
    bool isChanged (ControlMode mode) const;
    // The mode whose map a load of the file would replace, when that map has changed: the one to ask
    // about before the load. Nothing when the file would not load (the load then says why) or the map it
    // replaces is unchanged.
    std::optional<ControlMode> modeToAskAboutBeforeLoading (const juce::File& file) const;

    // The question asked before a changed map is replaced or left.
    static const juce::String questionTitle;
    static juce::String questionFor (ControlMode mode);
    // The same before a file from outside (a second start, the command line) replaces the map: it names
    // the file, which the user did not just choose in this window.
    static juce::String questionFor (ControlMode mode, const juce::File& incoming);

    // The question a start asks about maps an earlier run left unsaved, each with the file it was last
    // loaded from or saved to (File() for none).
    static const juce::String restoreTitle;
    static juce::String restoreQuestionFor (const juce::Array<ControlMode>& modes, const juce::Array<juce::File>& files);
    // A map brought back so: Save proposes the file it had come from.
    void setLastFile (ControlMode mode, const juce::File& file);

    // The file the mode's map was last loaded from or saved to in this run; File() when none.
    juce::File getLastFile (ControlMode mode) const;
    // Where Load File's chooser starts: the folder last used for mapping files (in this run or an earlier
    // one), else the user's documents folder (the home folder when there is none).
    juce::File getFolderToOpenFrom() const;
    // The file Save File's chooser proposes for the mode's map: the file that map was last loaded from or
    // saved to in this run, else the mode's name with ".omro" in the folder Load File starts in.
    juce::File getFileToPropose (ControlMode mode) const;

    // A chosen name that does not end in ".omro" gets it, as Load File looks for it ("my.map.omro").
    static juce::File withMappingExtension (const juce::File& chosen);

    static const juce::String fileWildcard;
    static const juce::String fileExtension;

private:
    void keep (const juce::File& file, ControlMode mode);

    ZentrolaProX& model;
    juce::File lastFiles[numSupportedModes];

    JUCE_DECLARE_NON_COPYABLE (MappingDocumentState)
};

} // namespace omro
