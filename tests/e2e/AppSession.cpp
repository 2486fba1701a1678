#include "e2e/AppSession.h"

#include <gtest/gtest.h>
#include <csignal>
#include <iostream>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

extern char** environ;

namespace omro::test
{

AppSession::AppSession()
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("omro-e2e"), 0),
      root (folder.getFile())
{
    root.createDirectory();
    getSettingsFolder().createDirectory();
    auto runtime = root.getChildFile ("runtime");
    runtime.createDirectory();
    chmod (runtime.getFullPathName().toRawUTF8(), 0700);
}

AppSession::~AppSession()
{
    // What the programs said is the first thing to look at when a test of them failed.
    if (::testing::Test::HasFailure())
    {
        for (auto& [pid, log] : errorLogs)
            std::cerr << "Standard error of process " << pid << ":\n" << log.loadFileAsString() << "\n";

        std::cerr << "Windows on the display:\n" << run ({ "xwininfo", "-root", "-tree" }) << "\n";

        // Why a window of the editor was not found by its title: its names, its state and the window
        // manager's, mapped or not.
        auto editorWindows = juce::StringArray::fromLines (run ({ "xdotool", "search", "--name", "Omro" }).trim());
        editorWindows.removeEmptyStrings();

        for (auto& id : editorWindows)
            std::cerr << "Window " << id << ":\n" << run ({ "xwininfo", "-id", id }).fromFirstOccurrenceOf ("Map State:", true, false).upToFirstOccurrenceOf ("\n", true, false)
                      << run ({ "xprop", "-id", id, "WM_NAME", "_NET_WM_NAME", "WM_STATE", "_NET_WM_STATE", "_NET_WM_DESKTOP" }) << "\n";
    }

    for (auto& [pid, status] : processes)
    {
        if (! status.has_value())
        {
            ::kill (pid, SIGKILL);
            waitpid (pid, nullptr, 0);
        }
    }

    // The X server drops a killed client's windows a little later; a session that follows must not find
    // this one's window and send its keys there.
    waitUntil ([] { return findWindows (mainWindowTitle).isEmpty(); }, 5000);

    root.deleteRecursively();
}

juce::ValueTree AppSession::getModesWrittenAtExit() const
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
    juce::PropertiesFile settings (getSettingsFile(), options);

    if (auto xml = settings.getXmlValue ("modes"))
        return juce::ValueTree::fromXml (*xml);

    return {};
}

pid_t AppSession::launch (const juce::StringArray& arguments, const juce::File& workingFolder)
{
    return launchProgram ("OMRO_APP", arguments, workingFolder);
}

pid_t AppSession::launchProgram (const juce::String& programVariable, const juce::StringArray& arguments,
                                 const juce::File& workingFolder)
{
    auto app = juce::SystemStats::getEnvironmentVariable (programVariable, {});

    if (app.isEmpty())
        return -1;

    juce::StringArray environment;

    for (auto** entry = environ; *entry != nullptr; ++entry)
    {
        const auto variable = juce::String::fromUTF8 (*entry);

        if (! variable.startsWith ("OMRO_SETTINGS_FOLDER=") && ! variable.startsWith ("XDG_RUNTIME_DIR="))
            environment.add (variable);
    }

    environment.add ("OMRO_SETTINGS_FOLDER=" + getSettingsFolder().getFullPathName());
    environment.add ("XDG_RUNTIME_DIR=" + root.getChildFile ("runtime").getFullPathName());

    std::vector<char*> envp;
    std::vector<std::string> storage;
    for (auto& variable : environment)
        storage.push_back (variable.toStdString());
    for (auto& variable : storage)
        envp.push_back (variable.data());
    envp.push_back (nullptr);

    auto path = app.toStdString();
    std::vector<std::string> argumentStorage { path };
    for (auto& argument : arguments)
        argumentStorage.push_back (argument.toStdString());
    std::vector<char*> argv;
    for (auto& argument : argumentStorage)
        argv.push_back (argument.data());
    argv.push_back (nullptr);

    const auto logFile = root.getChildFile ("omro-" + juce::String (++launches) + ".log");
    auto log = logFile.getFullPathName().toStdString();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const auto folderPath = (workingFolder == juce::File() ? root : workingFolder).getFullPathName().toStdString();
    posix_spawn_file_actions_addchdir_np (&actions, folderPath.c_str());

    pid_t pid = -1;
    const auto error = posix_spawn (&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy (&actions);

    if (error != 0)
        return -1;

    processes[pid] = std::nullopt;
    errorLogs[pid] = logFile;
    return pid;
}

juce::String AppSession::getErrorOutput (pid_t pid) const
{
    auto it = errorLogs.find (pid);
    return it != errorLogs.end() ? it->second.loadFileAsString() : juce::String();
}

bool AppSession::isRunning (pid_t pid)
{
    return ! waitForExit (pid, 0).has_value();
}

std::optional<int> AppSession::waitForExit (pid_t pid, int timeoutMs)
{
    auto it = processes.find (pid);

    if (it == processes.end())
        return std::nullopt;

    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! it->second.has_value())
    {
        int status = 0;

        if (waitpid (pid, &status, WNOHANG) == pid)
            it->second = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
        else if (juce::Time::getMillisecondCounter() >= end)
            break;
        else
            juce::Thread::sleep (20);
    }

    return it->second;
}

void AppSession::kill (pid_t pid, int signal)
{
    if (isRunning (pid))
        ::kill (pid, signal);
}

juce::String AppSession::run (const juce::StringArray& command, int timeoutMs)
{
    juce::ChildProcess process;

    if (! process.start (command, juce::ChildProcess::wantStdOut))
        return {};

    auto output = process.readAllProcessOutput();

    if (! process.waitForProcessToFinish (timeoutMs))
    {
        process.kill();
        return {};
    }

    return output;
}

juce::StringArray AppSession::findWindows (const juce::String& title)
{
    // xdotool matches names as case-blind regular expressions; the exact comparison follows.
    juce::String pattern = "^";

    for (auto c : title)
        pattern << (juce::CharacterFunctions::isLetterOrDigit (c) || c == ' ' ? juce::String::charToString (c)
                                                                               : "[" + juce::String::charToString (c) + "]");
    pattern << "$";

    auto ids = juce::StringArray::fromLines (run ({ "xdotool", "search", "--onlyvisible", "--name", pattern }).trim());
    ids.removeEmptyStrings();
    // A window whose WM_NAME and _NET_WM_NAME both match can be listed twice; it is still one window.
    ids.removeDuplicates (false);

    juce::StringArray result;

    for (auto& id : ids)
        if (getWindowName (id) == title)
            result.add (id);

    return result;
}

juce::String AppSession::waitForMainWindow (int timeoutMs)
{
    juce::StringArray found;
    waitUntil ([&] { found = findWindows (mainWindowTitle); return found.size() == 1; }, timeoutMs);

    if (found.size() != 1)
        return {};

    // An editor that has not painted its window yet may lose a key or click given to it then (a busy
    // machine makes that wait long). Until the first paint the window is one plain colour.
    waitUntil ([&] { return run ({ "import", "-window", found[0], "-format", "%k", "info:" }).trim().getIntValue() > 16; }, timeoutMs);
    return found[0];
}

juce::String AppSession::getWindowName (const juce::String& windowId)
{
    return run ({ "xdotool", "getwindowname", windowId }).trimCharactersAtEnd ("\n");
}

juce::Rectangle<int> AppSession::getWindowGeometry (const juce::String& windowId)
{
    auto info = juce::StringArray::fromLines (run ({ "xwininfo", "-id", windowId }));
    auto value = [&info] (const juce::String& label)
    {
        for (auto& line : info)
            if (line.trim().startsWith (label))
                return line.fromFirstOccurrenceOf (label, false, false).trim().getIntValue();
        return -1;
    };

    return { value ("Absolute upper-left X:"), value ("Absolute upper-left Y:"), value ("Width:"), value ("Height:") };
}

juce::String AppSession::getFocusedWindow()
{
    return run ({ "xdotool", "getwindowfocus" }).trim();
}

bool AppSession::activate (const juce::String& windowId, int timeoutMs)
{
    run ({ "xdotool", "windowactivate", "--sync", windowId }, timeoutMs);

    juce::Rectangle<int> lastBounds;
    return waitUntil ([&]
    {
        const auto bounds = getWindowGeometry (windowId);
        const bool settled = bounds == lastBounds && run ({ "xdotool", "getactivewindow" }).trim() == windowId;
        lastBounds = bounds;

        // The request is made again, since a window manager busy mapping a window may pass it over.
        if (! settled)
            run ({ "xdotool", "windowactivate", windowId });

        return settled;
    }, timeoutMs);
}

juce::String AppSession::waitForWindow (const juce::String& title, int timeoutMs)
{
    juce::StringArray found;
    waitUntil ([&] { found = findWindows (title); return found.size() == 1; }, timeoutMs);
    return found.size() == 1 ? found[0] : juce::String();
}

bool AppSession::waitForWindowToClose (const juce::String& windowId, int timeoutMs)
{
    return waitUntil ([&] { return getWindowName (windowId).isEmpty()
                                   || run ({ "xwininfo", "-id", windowId }).contains ("IsUnMapped"); },
                      timeoutMs);
}

void AppSession::typeKey (const juce::String& key)
{
    run ({ "xdotool", "key", key });
}

void AppSession::clickOnScreen (int x, int y)
{
    run ({ "xdotool", "mousemove", juce::String (x - 3), juce::String (y - 3), "sleep", "0.1",
           "mousemove", juce::String (x), juce::String (y), "sleep", "0.1", "click", "1" });
}

void AppSession::clickAt (const juce::String& windowId, int x, int y, int timeoutMs)
{
    activate (windowId, timeoutMs);
    const auto bounds = getWindowGeometry (windowId);
    clickOnScreen (bounds.getX() + x, bounds.getY() + y);
}

void AppSession::clickFromBottomRight (const juce::String& windowId, int dx, int dy, int timeoutMs)
{
    activate (windowId, timeoutMs);
    const auto bounds = getWindowGeometry (windowId);
    clickOnScreen (bounds.getRight() - dx, bounds.getBottom() - dy);
}

void AppSession::pressKey (const juce::String& windowId, const juce::String& keys)
{
    // When the key closes the window, xdotool fails on the key release; that failure is expected.
    run ({ "xdotool", "key", "--window", windowId, keys });

    // A key that closed the focused window was never released in the server (xdotool sends the release
    // to the gone window); the next editor would then take its press for a repeat of a held key.
    run ({ "xdotool", "keyup", keys });
}

bool AppSession::waitUntil (std::function<bool()> condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    for (;;)
    {
        if (condition())
            return true;

        if (juce::Time::getMillisecondCounter() >= end)
            return false;

        juce::Thread::sleep (50);
    }
}

OtherWindow::OtherWindow()
    : name ("omro-e2e-other-" + juce::String (juce::Random::getSystemRandom().nextInt (1000000)))
{
    if (! process.start (juce::StringArray { "xmessage", "-name", name, "Another window" }, 0))
        return;

    AppSession::waitUntil ([this]
    {
        windowId = AppSession::run ({ "xdotool", "search", "--onlyvisible", "--name", "^" + name + "$" })
                       .upToFirstOccurrenceOf ("\n", false, false).trim();
        return windowId.isNotEmpty();
    }, 10000);
}

OtherWindow::~OtherWindow()
{
    process.kill();
}

bool OtherWindow::takeFocus()
{
    if (windowId.isEmpty())
        return false;

    AppSession::run ({ "xdotool", "windowfocus", "--sync", windowId });
    return AppSession::getFocusedWindow() == windowId;
}

WindowManager::WindowManager()
{
    // A window manager that was just ended may not have let go of the screen yet (and its announcement
    // stays on the root window after it is killed): this one takes over and announces itself anew.
    auto announcement = [] { return AppSession::run ({ "xprop", "-root", "_NET_SUPPORTING_WM_CHECK" }); };
    const auto previous = announcement();

    // A window manager that gives up at once (seen now and then on a busy machine) is started again.
    for (int attempt = 0; attempt < 3 && ! available; ++attempt)
    {
        if (! process.start (juce::StringArray { "openbox", "--sm-disable", "--replace" }, 0))
            return;

        available = AppSession::waitUntil ([&]
        {
            if (! process.isRunning())
                return true;

            const auto now = announcement();
            return now.contains ("window id") && now != previous;
        }, 20000) && process.isRunning();
    }
}

WindowManager::~WindowManager()
{
    // Gone for good before the next one starts.
    process.kill();
    process.waitForProcessToFinish (10000);
}

} // namespace omro::test
