#pragma once

#include "model/MappingTree.h"
#include "ui/options/EditorEnvironment.h"
#include "ui/EventLoopNudger.h"
#include "ui/MainWindow.h"
#include "ui/RepaintPump.h"
#include "ui/options/SimulatedSurfaceWindow.h"
#include "ui/SingleInstance.h"
#include "ui/WindowNames.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

namespace omro
{

// The process's entry object: one running copy per user, MIDI service and model started before the
// window, torn down window first, model last.
class ZentrolaProXApplication : public juce::JUCEApplication
{
public:
    ZentrolaProXApplication() = default;

    static constexpr const char* applicationName = "ZentrolaPro X/XS Omro";
    static constexpr const char* applicationVersion = "2.31";

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    // The rule is enforced by initialise through the project's own hand-over.
    bool moreThanOneInstanceAllowed() override;
    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;
    void systemRequestedQuit() override;
    void memoryWarningReceived() override;
    bool backButtonPressed() override;

    // Loads a mapping file named on the command line, as Load File does; nothing for File().
    void openMappingFile (const juce::File& file);

protected:
    // The editor's options and file: the command line's arguments; a program built on the editor that
    // takes arguments of its own gives none.
    virtual juce::StringArray getEditorArguments();

private:
    std::unique_ptr<EventLoopNudger> eventLoopNudger;
    std::unique_ptr<RepaintPump> repaintPump;
    std::unique_ptr<SingleInstance> singleInstance;
    std::unique_ptr<EditorEnvironment> environment;   // outlives the window and the model, which open ports
    std::unique_ptr<WindowNames> windowNames;
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<SimulatedSurfaceWindows> simulatedSurfaceWindows;    // --simulate only
    std::unique_ptr<MappingTree> defaultMap; // destroyed before the window pointer, as declared after it
    bool askingToSave = false;

    JUCE_DECLARE_NON_COPYABLE (ZentrolaProXApplication)
};

} // namespace omro
