#pragma once

#include "model/ZentrolaProX.h"
#include "support/ScratchFolder.h"
#include <gtest/gtest.h>

namespace omro::test
{

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder
{
public:
    TempFolder()
        : folder (makeUniqueTemporaryFolder ("omro-model-test"))
    {
    }

    ~TempFolder() { folder.deleteRecursively(); }

    const juce::File& get() const { return folder; }
    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

private:
    juce::File folder;
    JUCE_DECLARE_NON_COPYABLE (TempFolder)
};

// Every byte of the four working tables, for comparing the tables before and after an operation.
inline juce::String workingTableBytes()
{
    juce::String text;

    for (int mode = 0; mode < numSupportedModes; ++mode)
        for (auto& r : workingTable (mode))
            text << juce::String::toHexString ((int) r.type) << ":" << juce::String::toHexString ((int) r.status) << ":"
                 << juce::String::toHexString ((int) r.data) << " ";

    return text;
}

inline juce::String xmlText (const juce::ValueTree& tree)
{
    auto xml = tree.createXml();
    return xml != nullptr ? xml->toString (juce::XmlElement::TextFormat().singleLine()) : juce::String();
}

} // namespace omro::test
