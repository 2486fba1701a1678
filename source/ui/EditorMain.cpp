#include "ui/options/EditorOptions.h"
#include "ui/NativeDesktop.h"
#include "ui/ParentConsole.h"
#include "ui/ZentrolaProXApplication.h"
#include <iostream>

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication() { return new omro::ZentrolaProXApplication(); }

int main (int argc, char* argv[])
{
    juce::StringArray arguments;

    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    // Answered before anything of the window system is touched, so that they work without a display.
    const auto options = omro::EditorOptions::parse (arguments);

    // A wrong command line is reported by the application, on standard error, as it starts.
    if (options.help || options.version || options.error.isNotEmpty())
        omro::useParentConsole();

    if (options.help)
    {
        std::cout << omro::EditorOptions::getUsage() << std::flush;
        return 0;
    }

    if (options.version)
    {
        std::cout << "omro " << omro::ZentrolaProXApplication::applicationVersion << std::endl;
        return 0;
    }

    // Without a display the framework cannot make a window and ends in a crash.
    if (! omro::NativeDesktop::canOpenDisplay())
    {
        std::cerr << "omro: cannot open the display; set DISPLAY or use omro-cli" << std::endl;
        return 1;
    }

    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    // The framework's own arguments: argc and argv, or none on Windows, where it reads the command line itself.
    return juce::JUCEApplicationBase::main (JUCE_MAIN_FUNCTION_ARGS);
}
