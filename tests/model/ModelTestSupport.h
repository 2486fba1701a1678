#pragma once

#include "model/MappingTree.h"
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

// The model exists once per process and is never deleted here (the settings test deletes it in a child
// process): a test of it puts back the state a fresh model starts with, its maps, mode, product, port,
// undo history and working tables, with the settings in a folder of the test's own.
class FreshModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZentrolaProX::setSettingsFolderOverride (settingsFolder.get());
        model = ZentrolaProX::getInstance();
        ASSERT_NE (model, nullptr);
    }

    void TearDown() override
    {
        auto modes = model->getModes();
        modes.removeAllChildren (nullptr);

        for (int mode = 0; mode < numSupportedModes; ++mode)
            modes.appendChild (MappingTree ((ControlMode) mode).getTree(), nullptr);

        model->setMode (mcpMode);
        model->setProductCode (94);
        model->setDeviceName ({});
        model->clearHistory();

        for (int mode = 0; mode < numSupportedModes; ++mode)
            MappingTree ((ControlMode) mode).applyModeDefaults();
    }

    TempFolder settingsFolder;
    ZentrolaProX* model = nullptr;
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
