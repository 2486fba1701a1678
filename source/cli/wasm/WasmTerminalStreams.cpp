// emscripten gives the standard streams a terminal of its own whatever node's streams are. A stream that
// node says is no terminal (a pipe, a file) loses it before main runs, so that isatty answers as on Linux
// and the upload's progress bar is left out of a redirected output.
#include <emscripten/emscripten.h>

namespace omro::cli
{

namespace
{
    struct TerminalStreams
    {
        TerminalStreams()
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
    };

    const TerminalStreams terminalStreams;
}

} // namespace omro::cli
