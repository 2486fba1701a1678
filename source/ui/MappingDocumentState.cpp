/*
 * Passes loads and saves to the model and, when one succeeds, notes the file under its mode and
 * has its folder remembered. Those notes later decide what Save proposes, while the remembered
 * folder is where choosers start. Whether a map has changed is asked of the model each time, so no
 * second copy of that state can go stale. The question texts are built here without showing
 * anything.
 */
#include "ui/MappingDocumentState.h"
#include "ui/MappingFolder.h"
#include "model/MappingFileName.h"
#include "model/ZentrolaProX.h"

namespace omro
{

const juce::String MappingDocumentState::questionTitle ("Unsaved Mapping");
const juce::String MappingDocumentState::restoreTitle ("Restore Unsaved Mapping");
const juce::String MappingDocumentState::fileWildcard ("*.omro");
const juce::String MappingDocumentState::fileExtension (mappingFileExtension);

MappingDocumentState::MappingDocumentState (ZentrolaProX& modelToUse)
    : model (modelToUse)
{
}

juce::Result MappingDocumentState::load (const juce::File& file)
{
    const auto result = model.loadMapping (file);

    // The mode is read after the load, so the file is noted under the mode the model is in by
    // then. A failed load leaves the noted file and folder as they were.
    if (result.wasOk())
        keep (file, model.getMode());

    return result;
}

juce::Result MappingDocumentState::save (const juce::File& file)
{
    const auto mode = model.getMode();
    const auto result = model.saveMapping (file);

    if (result.wasOk())
        keep (file, mode);

    return result;
}

void MappingDocumentState::keep (const juce::File& file, ControlMode mode)
{
    // The mode indexes an array of numSupportedModes files, so another value must not reach it;
    // the folder is remembered either way.
    if (isSupportedMode (mode))
        lastFiles[mode] = file;

    MappingFolder::remember (file);
}

bool MappingDocumentState::isChanged (ControlMode mode) const
{
    return model.isMapChanged (mode);
}

std::optional<ControlMode> MappingDocumentState::modeToAskAboutBeforeLoading (const juce::File& file) const
{
    // The mode comes from the file, not from the model, so the map asked about may be one not on
    // show. A file without a readable mode ends the test before the mode is dereferenced.
    if (const auto mode = ZentrolaProX::readMappingFileMode (file); mode.has_value() && isChanged (*mode))
        return mode;

    return {};
}

juce::String MappingDocumentState::questionFor (ControlMode mode)
{
    return "The " + modeDisplayName (mode) + " mapping has changed since it was last loaded or saved. Save it?";
}

juce::String MappingDocumentState::restoreQuestionFor (const juce::Array<ControlMode>& modes, const juce::Array<juce::File>& files)
{
    juce::StringArray maps;

    for (int i = 0; i < modes.size(); ++i)
        maps.add ("the " + modeDisplayName (modes[i]) + " mapping"
                  + (files[i] != juce::File() ? " (" + files[i].getFileName() + ")" : juce::String()));

    // All but the last are joined with commas and the last follows "and": three maps give "A, B
    // and C". The minimum of 1 keeps a single map in the list.
    auto list = maps.joinIntoString (", ", 0, juce::jmax (1, maps.size() - 1));

    if (maps.size() > 1)
        list << " and " << maps[maps.size() - 1];

    return "Omro was closed with unsaved changes to " + list + ". Restore them?";
}

// Unlike keep, this leaves the remembered folder alone. An empty file means none is known, and
// getFileToPropose then falls back to the mode's name.
void MappingDocumentState::setLastFile (ControlMode mode, const juce::File& file)
{
    if (isSupportedMode (mode))
        lastFiles[mode] = file;
}

juce::String MappingDocumentState::questionFor (ControlMode mode, const juce::File& incoming)
{
    return "The " + modeDisplayName (mode) + " mapping has changed since it was last loaded or saved. Save it before "
           + incoming.getFileName() + " replaces it?\n(" + incoming.getFullPathName() + ")";
}

juce::File MappingDocumentState::getLastFile (ControlMode mode) const
{
    return isSupportedMode (mode) ? lastFiles[mode] : juce::File();
}

juce::File MappingDocumentState::getFolderToOpenFrom() const
{
    return MappingFolder::load();
}

juce::File MappingDocumentState::getFileToPropose (ControlMode mode) const
{
    if (const auto last = getLastFile (mode); last != juce::File())
        return last;

    // The mode's name is display text, so characters not allowed in a file name, such as a slash,
    // are removed before it is used as one.
    return getFolderToOpenFrom().getChildFile (juce::File::createLegalFileName (modeDisplayName (mode) + fileExtension));
}

juce::File MappingDocumentState::withMappingExtension (const juce::File& chosen)
{
    return withMappingFileExtension (chosen);
}

} // namespace omro
