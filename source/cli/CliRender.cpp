#include "cli/CliCommands.h"
#include "cli/CliModel.h"
#include "cli/CliOptions.h"
#include "cli/HeadlessPainting.h"
#include "cli/ReservedFileNames.h"
#include "ui/ContentComponent.h"
#include <png.h>
#include <cstdlib>

namespace omro::cli
{

namespace
{
    // An RGB picture as PNG with the fastest compression: a chart of flat areas packs well even so, and
    // the framework's own writer spends more time on it than painting the panel takes.
    bool writePng (const juce::Image& picture, juce::OutputStream& out)
    {
        const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readOnly);
        juce::HeapBlock<png_byte> row ((size_t) picture.getWidth() * 3);

        auto* png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        auto* info = png != nullptr ? png_create_info_struct (png) : nullptr;

        // The library reports an error by jumping back here; nothing above needs undoing but its own state.
        if (info == nullptr || setjmp (png_jmpbuf (png)) != 0)
        {
            png_destroy_write_struct (&png, &info);
            return false;
        }

        png_set_write_fn (png, &out, [] (png_structp p, png_bytep data, png_size_t size)
                          {
                              static_cast<juce::OutputStream*> (png_get_io_ptr (p))->write (data, size);
                          }, nullptr);
        png_set_IHDR (png, info, (png_uint_32) picture.getWidth(), (png_uint_32) picture.getHeight(), 8, PNG_COLOR_TYPE_RGB,
                      PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
        png_set_compression_level (png, 1);
        png_set_filter (png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
        png_write_info (png, info);

        for (int y = 0; y < picture.getHeight(); ++y)
        {
            for (int x = 0; x < picture.getWidth(); ++x)
            {
                const auto colour = pixels.getPixelColour (x, y);
                row[3 * x] = colour.getRed();
                row[3 * x + 1] = colour.getGreen();
                row[3 * x + 2] = colour.getBlue();
            }

            png_write_row (png, row);
        }

        png_write_end (png, info);
        png_destroy_write_struct (&png, &info);
        return true;
    }

    bool writeJpeg (const juce::Image& picture, juce::OutputStream& out)
    {
        juce::JPEGImageFormat jpeg;
        jpeg.setQuality (0.92f);
        return jpeg.writeImageToStream (picture, out);
    }

    enum class PictureFormat { none, png, jpeg };

    // By the name's ending, as a printing or viewing program would read it.
    PictureFormat pictureFormatFor (const juce::File& file)
    {
        const auto extension = file.getFileExtension().toLowerCase();

        if (extension == ".png")                            return PictureFormat::png;
        if (extension == ".jpg" || extension == ".jpeg")    return PictureFormat::jpeg;
        return PictureFormat::none;
    }
}

int runRender (const juce::StringArray& args)
{
    // The panel is painted into a picture and never needs a display.
    paintWithoutDisplay();

    ParsedOptions options;
    const auto error = parseArguments (args, { "--product" }, { "--names" }, true, options);

    if (error.isNotEmpty())
        return usageError ("render: " + error);

    if (options.plain.size() != 2)
        return usageError ("render needs a mapping file and an output file, OUT.png or OUT.jpg");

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

    if (isReservedDeviceName (outFile))
        return failWith (juce::Result::fail ("omro-cli: " + outPath + ": " + reservedNameReason));

    const auto format = pictureFormatFor (outFile);

    if (format == PictureFormat::none)
        return failWith (juce::Result::fail ("omro-cli: " + outPath + ": the picture's name must end in .png, .jpg or .jpeg"));

    CliModel model;
    const auto loaded = model.loadFile (options.plain[0]);

    if (loaded.failed())
        return failWith (loaded);

    // The editor's own panel, as it stands after "Load File", painted without a window.
    ContentComponent panel;
    panel.setXSModel (product == ContentComponent::xsProductCode);
    panel.refresh();

    // A printable chart: the surface with every control's name, without the editor's boxes and commands.
    if (options.has ("--names"))
    {
        for (auto* child : panel.getChildren())
            if (child != &panel.getMixerSection() && child != &panel.getControlSection() && child != &panel.getControlMarks())
                child->setVisible (false);

        panel.getControlMarks().setShowsNames (true);
    }

    juce::Image picture (juce::Image::RGB, panel.getWidth(), panel.getHeight(), true);
    {
        juce::Graphics g (picture);
        panel.paintEntireComponent (g, true);
    }

    // Written beside the target and renamed over it, so that a reader never sees half a picture.
    juce::TemporaryFile temporary (outFile);
    bool written = false;

    if (auto stream = temporary.getFile().createOutputStream())
        written = (format == PictureFormat::png ? writePng (picture, *stream) : writeJpeg (picture, *stream))
                   && stream->getStatus().wasOk();

    if (! written || ! temporary.overwriteTargetFileWithTemporary())
        return failWith (juce::Result::fail ("omro-cli: " + outPath + ": could not be written"));

    return exitOk;
}

} // namespace omro::cli
