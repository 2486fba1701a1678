#pragma once

#include "firmware/PrivateTemporaryFolder.h"
#include "model/ZentrolaProX.h"
#include <optional>

namespace omro::cli
{

// The model as the editor has it, with its settings file sent to a folder of its own that goes away
// afterwards: the tool never touches the editor's settings.
class CliModel
{
public:
    CliModel();
    ~CliModel();

    // Loads a mapping file as "Load File" does. A failure keeps the model's own text and puts the file,
    // as it was named on the command line, and the reason beside it:
    // "omro-cli: map.omro: no such file (Could not load mapping data)".
    juce::Result loadFile (const juce::String& path);

    // The map of a file, or else the built-in map of a mode, made current; the product set.
    juce::Result prepare (const std::optional<juce::String>& file, int mode, int productCode);

    ZentrolaProX& operator*() const { return *model; }
    ZentrolaProX* operator->() const { return model; }

private:
    // Made with mkdtemp: two runs at the same time never share it, nor remove it under each other.
    vexlar::PrivateTemporaryFolder settingsFolder;
    ZentrolaProX* model = nullptr;

    JUCE_DECLARE_NON_COPYABLE (CliModel)
};

} // namespace omro::cli
