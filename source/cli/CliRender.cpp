#include "cli/CliCommands.h"
#include "cli/CliModel.h"
#include "cli/CliOptions.h"
#include "ui/ContentComponent.h"

namespace omro::cli
{

int runRender (const juce::StringArray& args)
{
    ParsedOptions options;
    const auto error = parseArguments (args, { "--product" }, {}, true, options);

    if (error.isNotEmpty())
        return usageError ("render: " + error);

    if (options.plain.size() != 2)
        return usageError ("render needs a mapping file and an output file, OUT.png");

    int product = ContentComponent::xProductCode;

    if (auto code = options.value ("--product"))
    {
        product = parseSurfaceProduct (*code);

        if (product < 0)
            return usageError ("--product must be 94 or 130 (or X, XS), not '" + *code + "'");
    }

    const auto outPath = options.plain[1];
    const auto outFile = fileFromArgument (outPath);

    if (outFile.isDirectory())
        return failWith (juce::Result::fail ("omro-cli: " + outPath + ": is a folder"));

    CliModel model;
    const auto loaded = model.loadFile (options.plain[0]);

    if (loaded.failed())
        return failWith (loaded);

    // The editor's own panel, as it stands after "Load File", painted without a window.
    ContentComponent panel;
    panel.setXSModel (product == ContentComponent::xsProductCode);
    panel.refresh();

    juce::Image picture (juce::Image::RGB, panel.getWidth(), panel.getHeight(), true);
    {
        juce::Graphics g (picture);
        panel.paintEntireComponent (g, true);
    }

    // Written beside the target and renamed over it, so that a reader never sees half a picture.
    juce::TemporaryFile temporary (outFile);
    bool written = false;

    if (auto stream = temporary.getFile().createOutputStream())
    {
        juce::PNGImageFormat png;
        written = png.writeImageToStream (picture, *stream) && stream->getStatus().wasOk();
    }

    if (! written || ! temporary.overwriteTargetFileWithTemporary())
        return failWith (juce::Result::fail ("omro-cli: " + outPath + ": could not be written"));

    return exitOk;
}

} // namespace omro::cli
