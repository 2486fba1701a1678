#include "web/PageFile.h"

namespace omro::web
{

PageFile::PageFile (const juce::File& folder, const juce::String& name, const void* data, size_t size)
    : file (folder.getChildFile (juce::File::createLegalFileName (name)))
{
    folder.createDirectory();
    file.deleteFile();
    file.create();

    // File::replaceWithData would delete the file for no bytes.
    if (size > 0)
        file.appendData (data, size);
}

PageFile::~PageFile()
{
    file.deleteFile();
}

} // namespace omro::web
