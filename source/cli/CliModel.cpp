#include "cli/CliModel.h"
#include "cli/CliOptions.h"
#include "model/UnloadableMapping.h"

namespace omro::cli
{

CliModel::CliModel()
    : settingsFolder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("omro-cli-settings", {}, false))
{
    settingsFolder.createDirectory();
    ZentrolaProX::setSettingsFolderOverride (settingsFolder);
    model = ZentrolaProX::getInstance();
}

CliModel::~CliModel()
{
    ZentrolaProX::deleteInstance();
    ZentrolaProX::setSettingsFolderOverride ({});
    settingsFolder.deleteRecursively();
}

juce::Result CliModel::loadFile (const juce::String& path)
{
    const auto file = fileFromArgument (path);
    const auto loaded = model->loadMapping (file);

    if (loaded.wasOk())
        return loaded;

    return juce::Result::fail ("omro-cli: " + path + ": " + explainUnloadableMapping (file)
                               + " (" + loaded.getErrorMessage() + ")");
}

juce::Result CliModel::prepare (const std::optional<juce::String>& file, int mode, int productCode)
{
    if (file.has_value())
    {
        const auto loaded = loadFile (*file);

        if (loaded.failed())
            return loaded;
    }
    else
    {
        model->setMode ((ControlMode) mode);
    }

    model->setProductCode (productCode);
    return juce::Result::ok();
}

} // namespace omro::cli
