#include "ui/ZentrolaProXApplication.h"

#include "device/MidiPorts.h"
#include "model/ZentrolaProX.h"

namespace omro
{

const juce::String ZentrolaProXApplication::getApplicationName()    { return "ZentrolaPro X/XS Omro"; }
const juce::String ZentrolaProXApplication::getApplicationVersion() { return "2.31"; }
bool ZentrolaProXApplication::moreThanOneInstanceAllowed()          { return true; }

void ZentrolaProXApplication::initialise (const juce::String& commandLine)
{
    singleInstance = std::make_unique<SingleInstance> (getApplicationName());

    if (singleInstance->handOverToRunningInstance (commandLine))
    {
        quit();
        return;
    }

    singleInstance->onAnotherInstanceStarted = [this] (const juce::String& otherCommandLine)
    {
        anotherInstanceStarted (otherCommandLine);
    };

    // The first enumeration starts the MIDI service; the names themselves are not needed here.
    auto& ports = MidiPorts::current();
    ports.getInputNames();
    ports.getOutputNames();

    defaultMap = std::make_unique<MappingTree>();
    ZentrolaProX::getInstance();

    mainWindow = std::make_unique<MainWindow> (getApplicationName() + " V" + getApplicationVersion());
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
    // Escape, the close button and the window manager all come here; while the question is open a
    // second request is not asked again.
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
