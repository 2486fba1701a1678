#include "ui/ZentrolaProXApplication.h"
#include "ui/ContentComponent.h"

#include "device/MidiPorts.h"
#include "firmware/UpgradeActivity.h"
#include "model/UnsavedMaps.h"
#include "model/ZentrolaProX.h"
#include "ui/CommandLineFile.h"
#include "ui/DisplayLoss.h"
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

    // Requests to quit held during an upload: a later one replaces the one kept.
    const juce::String quitRequestKind ("quit");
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
        // Its question waits for the end of an upload, which must not wait on the user; each file is
        // handed over once.
        auto handOver = [this, handedOver]
        {
            anotherInstanceStarted (handedOver.joinIntoString (" "));
            openMappingFile (CommandLineFile::fromHandOver (handedOver));
        };

        if (! vexlar::UpgradeActivity::holdWhileRunning (handOver, "hand-over " + handedOver.joinIntoString ("\n")))
            handOver();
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

    // Every way of being told to end from outside the window is the close button, or where no answer
    // can be waited for, an end that keeps the unsaved maps.
    quitSignals = std::make_unique<QuitSignals>();
    quitSignals->onCloseRequest = [this] { closeRequestedFromOutside(); };
    quitSignals->onEndingNow = [this] { endWithoutAsking(); };
    whenDisplayIsLost ([this] { keepUnsavedMaps(); });

    // Once the window shows: the maps an earlier run could not ask about first, then the file.
    juce::MessageManager::callAsync ([this, fileToOpen]
    {
        offerUnsavedMaps();
        openMappingFile (fileToOpen);
    });
}

MappingFileFlows* ZentrolaProXApplication::getFileFlows()
{
    if (mainWindow != nullptr)
        if (auto* panel = dynamic_cast<ContentComponent*> (mainWindow->getContentComponent()))
            return &panel->getFileFlows();

    return nullptr;
}

void ZentrolaProXApplication::keepUnsavedMaps()
{
    auto* flows = getFileFlows();

    if (flows == nullptr || ! flows->hasChangedMaps())
        return;

    const auto file = UnsavedMaps::getFile();
    const auto kept = flows->keepUnsavedMaps (file);

    if (kept.failed())
        printError ("the unsaved mappings could not be kept: " + kept.getErrorMessage());
    else
        printError ("ending without asking: the unsaved mappings are kept in " + file.getFullPathName()
                    + " and offered back at the next start");
}

void ZentrolaProXApplication::offerUnsavedMaps()
{
    if (auto* flows = getFileFlows())
        if (const auto offered = flows->offerUnsavedMaps (UnsavedMaps::getFile()); offered.failed())
            printError (offered.getErrorMessage());
}

void ZentrolaProXApplication::closeRequestedFromOutside()
{
    if (std::exchange (closingFromOutside, true))
    {
        endWithoutAsking();
        return;
    }

    if (mainWindow != nullptr)
        mainWindow->closeButtonPressed();
    else
        quit();
}

void ZentrolaProXApplication::endWithoutAsking()
{
    keepUnsavedMaps();

    // Whatever asks to quit from now on quits without a question, once a running upload has ended.
    endingWithoutAsking = true;
    systemRequestedQuit();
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
    quitSignals = nullptr;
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
    if (vexlar::UpgradeActivity::holdWhileRunning ([this] { systemRequestedQuit(); }, quitRequestKind))
        return;

    // The unsaved maps are kept: nothing is asked, an open question included.
    if (endingWithoutAsking)
    {
        quit();
        return;
    }

    // Escape, the close button and the window manager all ask about changed maps; while the question is
    // open a second request is not asked again.
    if (askingToSave)
        return;

    if (mainWindow != nullptr)
    {
        const juce::ScopedValueSetter<bool> asking (askingToSave, true);

        if (! mainWindow->askToSaveChanges())
        {
            closingFromOutside = false;
            return;
        }
    }

    quit();
}

void ZentrolaProXApplication::memoryWarningReceived() {}

bool ZentrolaProXApplication::backButtonPressed()
{
    return false;
}

} // namespace omro
