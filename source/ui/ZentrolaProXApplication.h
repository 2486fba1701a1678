#pragma once

#include "model/MappingTree.h"
#include "ui/options/EditorEnvironment.h"
#include "ui/EventLoopNudger.h"
#include "ui/MainWindow.h"
#include "ui/QuitSignals.h"
#include "ui/RepaintPump.h"
#include "ui/options/SimulatedSurfaceWindow.h"
#include "ui/SingleInstance.h"
#include "ui/WindowNames.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

namespace omro
{

class MappingFileFlows;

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

    // A request to end from outside the window (a signal, the console): asked about as the close button
    // is; a second one while the first is still open (asked, or held by an upload) cannot wait for an
    // answer and ends the editor as endWithoutAsking does.
    void closeRequestedFromOutside();
    // Where the editor cannot ask: every unsaved map goes into the file of unsaved maps, which the next
    // start offers back, and the editor quits (once a running upload has ended).
    void endWithoutAsking();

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
    std::unique_ptr<QuitSignals> quitSignals;
    bool askingToSave = false;
    // A request from outside is open: being asked about, or held until an upload has ended.
    bool closingFromOutside = false;
    // The unsaved maps are kept: no quit asks any more.
    bool endingWithoutAsking = false;

    MappingFileFlows* getFileFlows();
    void keepUnsavedMaps();
    void offerUnsavedMaps();

    JUCE_DECLARE_NON_COPYABLE (ZentrolaProXApplication)
};

} // namespace omro
