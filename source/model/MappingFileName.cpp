/*
 * Recognises and completes mapping file names by text alone, without touching the disk.
 */
#include "model/MappingFileName.h"

namespace omro
{

bool isMappingFileName (const juce::File& file)
{
    return file.hasFileExtension (mappingFileExtension);
}

juce::File withMappingFileExtension (const juce::File& file)
{
    // Appending to the full file name keeps an earlier extension, which withFileExtension would
    // replace.
    return isMappingFileName (file) ? file : file.getSiblingFile (file.getFileName() + mappingFileExtension);
}

} // namespace omro
