#include "cli/CliModel.h"
#include "cli/CliOptions.h"
#include "model/PlainXml.h"
#include "model/RegularFileRead.h"

namespace omro::cli
{

namespace
{
    // Far more than any mapping file holds (about 15 KB); a bigger file is not looked into.
    constexpr juce::int64 largestExplainedFile = 4 * 1024 * 1024;

    // Deeper than any mapping file nests (map, controls, control), shallow enough for the parser's stack.
    constexpr int largestExplainedDepth = 16;
}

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

    model->setProductCode (productCode);
    return juce::Result::ok();
}

juce::String explainUnloadableMapping (const juce::File& file)
{
    if (file.isDirectory())
        return "is a folder";

    if (! file.existsAsFile())
        return "no such file";

    // Read as the model reads it: only a regular file, and only so much of it, so that a FIFO, a device or
    // a huge file is explained at once.
    juce::MemoryBlock data;

    if (! readRegularFile (file, (size_t) largestExplainedFile + 1, data))
        return "is not a regular file, or cannot be read";

    if ((juce::int64) data.getSize() > largestExplainedFile)
        return "is far too large for a mapping file";

    const auto text = juce::String::createStringFromData (data.getData(), (int) data.getSize());

    if (text.trim().isEmpty())
        return "is empty";

    // Nothing the file declares is expanded or fetched, and deep nesting never reaches the parser.
    if (! isPlainXml (text, largestExplainedDepth))
        return "is not XML as a mapping file writes it (a malformed tag, a document type, entities or nesting too deep)";

    juce::XmlDocument document (text);
    const auto root = document.getDocumentElement();

    if (root == nullptr)
        return "is not XML (" + document.getLastParseError() + ")";

    if (! root->hasTagName ("map"))
        return "is not a mapping file (its root element is <" + root->getTagName() + ">, not <map>)";

    const auto key = root->getStringAttribute ("mode");

    if (key.isEmpty())
        return "names no mode";

    if (! isSupportedMode (parseModeKey (key)))
        return "names the mode '" + key + "', which the editor has no map for";

    return "is not a complete mapping (it needs the controls 1 to 114, each of its own kind, with a channel 1-16 "
           "and a value 0-127)";
}

} // namespace omro::cli
