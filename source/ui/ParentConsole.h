#pragma once

namespace omro
{

// Makes what the editor prints for --help, --version or a wrong command line reach the console it was
// started from. On
// Windows the editor is a windowed program, which gets no console of its own: it takes its parent's
// (cmd's) when its output is not already going to a file or a pipe. Nothing to do on Linux.
void useParentConsole();

} // namespace omro
