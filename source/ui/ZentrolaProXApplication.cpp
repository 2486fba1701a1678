#include "ui/ZentrolaProXApplication.h"
#include "ui/ContentComponent.h"

#include "device/MidiPorts.h"
#include "firmware/UpgradeActivity.h"
#include "model/ZentrolaProX.h"
#include "ui/CommandLineFile.h"
#include <iostream>

namespace omro
{

const juce::String ZentrolaProXApplication::getApplicationName()    { return applicationName; }
const juce::String ZentrolaProXApplication::getApplicationVersion() { return applicationVersion; }
bool ZentrolaProXApplication::moreThanOneInstanceAllowed()          { return true; }

namespace
{
    void printError (const juce::String& text)
    {
        std::cerr << "omro: " << text << std::endl;
    }
}

void ZentrolaProXApplication::initialise (const juce::String& commandLine)
{
    // Before any window exists: its events must never wait unseen.
    eventLoopNudger = std::make_unique<EventLoopNudger>();
    repaintPump = std::make_unique<RepaintPump>();

    const auto options = EditorOptions::parse (getEditorArguments());

    if (options.error.isNotEmpty())
    {
        printError (options.error);
        setApplicationReturnValue (2);
        quit();
        return;
    }

    for (const auto& unknown : options.unknownOptions)
        printError ("unknown option '" + unknown + "' ignored");

    const auto fileToOpen = CommandLineFile::find (options.otherArguments, juce::File::getCurrentWorkingDirectory());
    singleInstance = std::make_unique<SingleInstance> (getApplicationName());

    if (singleInstance->handOverToRunningInstance (CommandLineFile::toHandOver (fileToOpen)))
    {
        // The running editor keeps the ports, log and server it started with.
        if (const auto names = options.getRunOptionNames(); ! names.isEmpty())
            printError ("the editor is already running; these options do not apply to it: "
                        + names.joinIntoString (" "));

        quit();
        return;
    }

    environment = std::make_unique<EditorEnvironment>();

    if (const auto applied = environment->apply (options); applied.failed())
    {
        printError (applied.getErrorMessage());
        setApplicationReturnValue (1);
        quit();
        return;
    }

    singleInstance->onAnotherInstanceStarted = [this] (const juce::StringArray& handedOver)
    {
        anotherInstanceStarted (handedOver.joinIntoString (" "));
        openMappingFile (CommandLineFile::fromHandOver (handedOver));
    };

    // The first enumeration starts the MIDI service; the names themselves are not needed here.
    auto& ports = MidiPorts::current();
    ports.getInputNames();
    ports.getOutputNames();

    defaultMap = std::make_unique<MappingTree>();
    ZentrolaProX::getInstance();

    auto title = getApplicationName() + " V" + getApplicationVersion();

    if (options.simulate)
        title << " (simulated devices)";

    windowNames = std::make_unique<WindowNames>();
    mainWindow = std::make_unique<MainWindow> (title);
    windowNames->update();

    // The simulated surfaces can be touched from windows of their own, offered once one is connected.
    if (auto* devices = environment->getSimulatedDevices())
    {
        if (auto* panel = dynamic_cast<ContentComponent*> (mainWindow->getContentComponent()))
        {
            simulatedSurfaceWindows = std::make_unique<SimulatedSurfaceWindows> (*devices, *panel);
            panel->getSurfaceLink().onDeviceConnected = [this] (const juce::String& name) { simulatedSurfaceWindows->showFor (name); };
            panel->onModelShown = [this] (bool xs) { simulatedSurfaceWindows->modelShown (xs); };
        }
    }

    openMappingFile (fileToOpen);
}

juce::StringArray ZentrolaProXApplication::getEditorArguments()
{
    return getCommandLineParameterArray();
}

void ZentrolaProXApplication::openMappingFile (const juce::File& file)
{
    if (mainWindow != nullptr && file != juce::File())
        mainWindow->openMappingFile (file);
}

void ZentrolaProXApplication::shutdown()
{
    simulatedSurfaceWindows = nullptr;
    mainWindow = nullptr;
    windowNames = nullptr;

    if (auto* model = ZentrolaProX::getInstance())
    {
        juce::ignoreUnused (model);
        ZentrolaProX::deleteInstance(); // writes the settings file
    }

    singleInstance = nullptr;
    environment = nullptr;
    repaintPump = nullptr;
    eventLoopNudger = nullptr;
}

void ZentrolaProXApplication::anotherInstanceStarted (const juce::String&)
{
    if (mainWindow == nullptr)
        return;

    if (mainWindow->isMinimised())
        mainWindow->setMinimised (false);

    mainWindow->toFront (true);
    mainWindow->grabKeyboardFocus();
}

void ZentrolaProXApplication::systemRequestedQuit()
{
    // Every way of quitting ends here. Cut short, a firmware upload leaves the device without firmware:
    // the request is made again when the upgrade has ended.
    if (vexlar::UpgradeActivity::holdWhileRunning ([this] { systemRequestedQuit(); }))
        return;

    // Escape, the close button and the window manager all ask about changed maps; while the question is
    // open a second request is not asked again.
    if (askingToSave)
        return;

    if (mainWindow != nullptr)
    {
        const juce::ScopedValueSetter<bool> asking (askingToSave, true);

        if (! mainWindow->askToSaveChanges())
            return;
    }

    quit();
}

void ZentrolaProXApplication::memoryWarningReceived() {}

bool ZentrolaProXApplication::backButtonPressed()
{
    return false;
}

} // namespace omro
