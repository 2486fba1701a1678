#include "ui/ZentrolaProXApplication.h"

#include "device/MidiPorts.h"
#include "model/ZentrolaProX.h"
#include "ui/CommandLineFile.h"

namespace omro
{

const juce::String ZentrolaProXApplication::getApplicationName()    { return "ZentrolaPro X/XS Omro"; }
const juce::String ZentrolaProXApplication::getApplicationVersion() { return "2.31"; }
bool ZentrolaProXApplication::moreThanOneInstanceAllowed()          { return true; }

void ZentrolaProXApplication::initialise (const juce::String& commandLine)
{
    // The arguments one by one, as the joined command line loses blanks and quotes in file names.
    const auto fileToOpen = CommandLineFile::find (getCommandLineParameterArray(),
                                                   juce::File::getCurrentWorkingDirectory());
    singleInstance = std::make_unique<SingleInstance> (getApplicationName());

    if (singleInstance->handOverToRunningInstance (CommandLineFile::toHandOver (fileToOpen)))
    {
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

    mainWindow = std::make_unique<MainWindow> (getApplicationName() + " V" + getApplicationVersion());
    openMappingFile (fileToOpen);
}

void ZentrolaProXApplication::openMappingFile (const juce::File& file)
{
    if (mainWindow != nullptr && file != juce::File())
        mainWindow->loadMappingFile (file);
}

void ZentrolaProXApplication::shutdown()
{
    mainWindow = nullptr;

    if (auto* model = ZentrolaProX::getInstance())
    {
        juce::ignoreUnused (model);
        ZentrolaProX::deleteInstance(); // writes the settings file
    }

    singleInstance = nullptr;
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
    quit();
}

void ZentrolaProXApplication::memoryWarningReceived() {}

bool ZentrolaProXApplication::backButtonPressed()
{
    return false;
}

} // namespace omro
