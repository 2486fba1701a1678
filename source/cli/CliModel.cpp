/*
 * Runs the editor's model for the length of one command, with its settings kept apart. The
 * constructor redirects the settings folder before it creates the shared ZentrolaProX instance,
 * and the destructor deletes the instance before it lifts the redirection. loadFile and prepare
 * fill that one instance, so two CliModel objects must not be alive at once.
 */
#include "cli/CliModel.h"
#include "cli/CliOptions.h"
#include "model/UnloadableMapping.h"

namespace omro::cli
{

CliModel::CliModel()
{
    // Without a folder of its own the model would fall back to the editor's settings file.
    const auto folder = settingsFolder.getFolder();
    ZentrolaProX::setSettingsFolderOverride (folder != juce::File() ? folder
                                                                   : juce::File::getSpecialLocation (juce::File::tempDirectory)
                                                                         .getChildFile ("omro-cli-settings"));
    model = ZentrolaProX::getInstance();
}

CliModel::~CliModel()
{
    ZentrolaProX::deleteInstance();
    ZentrolaProX::setSettingsFolderOverride ({});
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

    // A failed load has returned by now, leaving the product code as it was.
    model->setProductCode (productCode);
    return juce::Result::ok();
}

} // namespace omro::cli
