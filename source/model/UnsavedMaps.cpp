/*
 * Keeps a list of maps as one XML file and reads it back. write wraps each map in an element of
 * its own under a common root. read checks size, plainness and nesting before it parses, then the
 * root tag; a failure there refuses the whole file, while a map that does not load costs only its
 * own entry.
 */
#include "model/UnsavedMaps.h"
#include "model/PlainXml.h"
#include "model/RegularFileRead.h"
#include "model/SettingsFolder.h"
#include "model/ZentrolaProX.h"

namespace omro
{

namespace
{
    const juce::Identifier rootTag { "unsaved-mappings" }, entryTag { "unsaved" }, fileAttribute { "file" };

    // Four maps of a few kilobytes each; anything much larger is not this file.
    constexpr size_t maximumFileSize = 4 * 1024 * 1024;

    // unsaved-mappings > unsaved > map > controls > control.
    constexpr int fileDepth = 5;
}

juce::File UnsavedMaps::getFile()
{
    return getUsersOwnSettingsFile (fileName);
}

juce::Result UnsavedMaps::write (const juce::File& file, const std::vector<Entry>& entries)
{
    // A file that is already absent counts as success.
    if (entries.empty())
        return file.existsAsFile() && ! file.deleteFile() ? juce::Result::fail (file.getFullPathName() + ": could not be removed")
                                                          : juce::Result::ok();

    juce::XmlElement root (rootTag);

    for (const auto& entry : entries)
    {
        auto map = entry.map.createXml();

        // An invalid tree gives no XML and is passed over without failing the write.
        if (map == nullptr)
            continue;

        auto* element = root.createNewChildElement (entryTag);

        if (entry.lastFile != juce::File())
            element->setAttribute (fileAttribute, entry.lastFile.getFullPathName());

        // The new element takes ownership of the map's XML, hence the release.
        element->addChildElement (map.release());
    }

    if (! file.getParentDirectory().createDirectory() || ! root.writeTo (file))
        return juce::Result::fail (file.getFullPathName() + ": could not be written");

    return juce::Result::ok();
}

juce::Result UnsavedMaps::read (const juce::File& file, std::vector<Entry>& entries)
{
    // Cleared before any check, so a failed read leaves no old entries behind.
    entries.clear();

    if (! file.exists())
        return juce::Result::ok();

    const auto unreadable = juce::Result::fail (file.getFullPathName() + ": not a file of unsaved mappings; ignored");
    juce::MemoryBlock data;

    // Asking for one byte over the limit lets a file that is too large show itself as 4194305
    // bytes instead of passing as a cut-off one.
    if (! readRegularFile (file, maximumFileSize + 1, data) || data.getSize() > maximumFileSize)
        return unreadable;

    const auto text = juce::String::createStringFromData (data.getData(), (int) data.getSize());

    if (! isPlainXml (text, fileDepth))
        return unreadable;

    const auto xml = juce::XmlDocument::parse (text);

    if (xml == nullptr || ! xml->hasTagName (rootTag.toString()))
        return unreadable;

    for (const auto* element : xml->getChildWithTagNameIterator (entryTag.toString()))
    {
        const auto* map = element->getChildByName (ids::map);
        const auto loaded = map != nullptr ? ZentrolaProX::readLoadableMap (*map) : MappingTree (juce::ValueTree());

        if (! loaded.isValid())
            continue;

        const auto path = element->getStringAttribute (fileAttribute);
        // A missing or relative path gives an empty file, and the map is still kept.
        entries.push_back ({ loaded.getTree(), juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File() });
    }

    return juce::Result::ok();
}

} // namespace omro
