#pragma once

#include <juce_core/juce_core.h>

namespace omro::cli
{

// How omro-cli meets the system's console. Its output is the same bytes on every system: on Windows
// standard output and error are switched out of text mode, which would turn every line feed into CR LF
// (and the CR LF JUCE's JSON writer already puts into CR CR LF); to a console it goes as wide text, so
// that accents read rightly whatever the console's code page. The arguments are taken as the system
// gives them: UTF-8 on Linux, the wide command line on Windows, whose argv holds the ANSI code page.
void prepareConsole();
juce::StringArray getArguments (int argc, char** argv);

} // namespace omro::cli
