#include "ui/MappingFileFlows.h"
#include "model/UnloadableMapping.h"
#include "model/UnsavedMaps.h"
#include "model/UnwritableMapping.h"
#include "model/ZentrolaProX.h"

namespace omro
{

MappingFileFlows::MappingFileFlows (ZentrolaProX& modelToUse, UserPrompts& promptsToUse)
    : model (modelToUse), prompts (&promptsToUse), documents (modelToUse)
{
}

void MappingFileFlows::mapReplaced()
{
    if (onMapReplaced != nullptr)
        onMapReplaced();
}

void MappingFileFlows::loadFile()
{
    // The file first: the question is about the map that file replaces, which need not be the one shown.
    prompts->setStartFolder (documents.getFolderToOpenFrom());
    const auto file = prompts->chooseFileToOpen ("Load Mapping", MappingDocumentState::fileWildcard);

    if (file != juce::File())
        openMappingFile (file, false);
}

void MappingFileFlows::openMappingFile (const juce::File& file)
{
    openMappingFile (file, true);
}

void MappingFileFlows::openMappingFile (const juce::File& file, bool fromOutside)
{
    // The file replaces the map of its own mode; one that would not load replaces nothing, and the load
    // then says so.
    if (const auto mode = documents.modeToAskAboutBeforeLoading (file))
        if (! askToSaveChanges (*mode, fromOutside ? MappingDocumentState::questionFor (*mode, file)
                                                   : MappingDocumentState::questionFor (*mode)))
            return;

    loadMappingFile (file);
}

void MappingFileFlows::loadMappingFile (const juce::File& file)
{
    const auto result = documents.load (file);

    // The model's words first, then the file and why it cannot be loaded, as omro-cli gives them.
    if (result.failed())
        prompts->showWarning ("Load Mapping", result.getErrorMessage() + "\n" + file.getFullPathName() + ": "
                                                  + explainUnloadableMapping (file));

    mapReplaced();
}

bool MappingFileFlows::saveFile()
{
    const auto chosen = prompts->chooseFileToSave ("Save Mapping", MappingDocumentState::fileWildcard,
                                                   documents.getFileToPropose (model.getMode()));

    if (chosen == juce::File())
        return false;

    // Load File looks for the extension, so a name typed without it (or with another) gets it. The
    // chooser only asked about the name it was given, so a file of the name with the extension is asked
    // about here.
    const auto file = MappingDocumentState::withMappingExtension (chosen);

    if (file != chosen && file.existsAsFile()
         && ! prompts->askToReplace ("Save Mapping", file.getFileName() + " already exists. Do you want to replace it?"))
        return false;

    const auto result = documents.save (file);

    // The model's words first, then where and why, as for a load.
    if (result.failed())
        prompts->showWarning ("Save Mapping", result.getErrorMessage() + "\n" + explainUnwritableMapping (file));

    return result.wasOk();
}

bool MappingFileFlows::askToSaveChanges()
{
    for (int mode = 0; mode < numSupportedModes; ++mode)
        if (! askToSaveChanges ((ControlMode) mode))
            return false;

    return true;
}

bool MappingFileFlows::askToSaveChanges (ControlMode mode)
{
    return askToSaveChanges (mode, MappingDocumentState::questionFor (mode));
}

bool MappingFileFlows::askToSaveChanges (ControlMode mode, const juce::String& question)
{
    if (! documents.isChanged (mode))
        return true;

    const auto choice = prompts->askToSave (MappingDocumentState::questionTitle, question);

    if (choice == UserPrompts::SaveChoice::discard)
        return true;

    if (choice == UserPrompts::SaveChoice::cancel)
        return false;

    // Save File saves the current map, so the changed one is shown first.
    if (model.getMode() != mode)
    {
        model.setMode (mode);
        mapReplaced();
    }

    return saveFile();
}

bool MappingFileFlows::hasChangedMaps() const
{
    for (int mode = 0; mode < numSupportedModes; ++mode)
        if (documents.isChanged ((ControlMode) mode))
            return true;

    return false;
}

juce::Result MappingFileFlows::keepUnsavedMaps (const juce::File& file)
{
    if (! hasChangedMaps())
        return juce::Result::ok();

    std::vector<UnsavedMaps::Entry> entries;

    for (int mode = 0; mode < numSupportedModes; ++mode)
        if (documents.isChanged ((ControlMode) mode))
            if (const auto map = model.getModes().getChildWithProperty (ids::mode, modeKey ((ControlMode) mode)); map.isValid())
                entries.push_back ({ map, documents.getLastFile ((ControlMode) mode) });

    return UnsavedMaps::write (file, entries);
}

juce::Result MappingFileFlows::offerUnsavedMaps (const juce::File& file)
{
    std::vector<UnsavedMaps::Entry> entries;

    if (const auto read = UnsavedMaps::read (file, entries); read.failed())
        return read;

    juce::Array<ControlMode> modes;
    juce::Array<juce::File> files;

    for (const auto& entry : entries)
    {
        modes.add (MappingTree (entry.map).getMode());
        files.add (entry.lastFile);
    }

    // Asked once, and not again at the next start whatever the answer.
    const bool restore = ! entries.empty()
                          && prompts->askToRestore (MappingDocumentState::restoreTitle,
                                                    MappingDocumentState::restoreQuestionFor (modes, files));

    if (auto* messages = juce::MessageManager::getInstanceWithoutCreating(); messages != nullptr && messages->hasStopMessageBeenSent())
        return juce::Result::ok();

    file.deleteFile();

    if (! restore)
        return juce::Result::ok();

    for (const auto& entry : entries)
        if (model.restoreMapping (entry.map).wasOk())
            documents.setLastFile (model.getMode(), entry.lastFile);

    mapReplaced();
    return juce::Result::ok();
}

} // namespace omro
