#include "cli/Console.h"

#include <emscripten/emscripten.h>

namespace omro::cli
{

// emscripten gives the standard streams a terminal of its own whatever node's streams are: a stream that
// node says is no terminal (a pipe, a file) loses it, so that isatty answers as on Linux and the upload's
// progress bar is left out of a redirected output.
void prepareConsole()
{
    EM_ASM({
        for (var fd = 0; fd < 3; ++fd) {
            var stream = FS.getStream(fd);
            var name = fd == 0 ? "stdin" : fd == 1 ? "stdout" : "stderr";
            if (stream && ! process[name].isTTY)
                stream.tty = undefined;
        }
    });
}

juce::StringArray getArguments (int argc, char** argv)
{
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    return args;
}

} // namespace omro::cli
