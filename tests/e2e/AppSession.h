#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>
#include <map>
#include <optional>
#include <sys/types.h>

namespace omro::test
{

// Runs of the real editor (env OMRO_APP) in a private setting: a settings folder and a runtime folder
// (which keys the single-instance rule) of their own inside a temporary folder, so that a session never
// meets an editor started elsewhere. Every process still running ends with the session.
class AppSession
{
public:
    static inline const juce::String mainWindowTitle { "ZentrolaPro X/XS Omro V2.31" };

    AppSession();
    ~AppSession();

    juce::File getSettingsFolder() const  { return root.getChildFile ("settings"); }
    juce::File getSettingsFile() const    { return getSettingsFolder().getChildFile ("ZentrolaProX.conf"); }
    // The "modes" tree the editor wrote to its settings file at exit; an invalid tree when there is none.
    juce::ValueTree getModesWrittenAtExit() const;

    // Starts the editor with the given arguments in the given working folder (the session folder when
    // none); its stderr goes to a log in the session folder. -1 when it cannot be started.
    pid_t launch (const juce::StringArray& arguments = {}, const juce::File& workingFolder = {});
    juce::File getFolder() const          { return root; }
    // What a started editor has written to stderr so far.
    juce::String getErrorOutput (pid_t pid) const;
    // A file in the session folder (removed with it).
    juce::File getSessionFile (const juce::String& name) const  { return root.getChildFile (name); }
    // Starts another program of the editor's kind (its path from the environment variable) in the same setting.
    pid_t launchProgram (const juce::String& programVariable, const juce::StringArray& arguments,
                         const juce::File& workingFolder = {});
    bool isRunning (pid_t pid);
    // The exit status (or 128 + signal), or nothing if the process still runs after the timeout.
    std::optional<int> waitForExit (pid_t pid, int timeoutMs);
    void kill (pid_t pid, int signal);

    // Visible windows whose title is exactly the given one.
    static juce::StringArray findWindows (const juce::String& title);
    // Waits for exactly one visible main window; its id, or empty on timeout.
    static juce::String waitForMainWindow (int timeoutMs = 40000);

    // Runs a command, returns its standard output (empty on failure or timeout).
    static juce::String run (const juce::StringArray& command, int timeoutMs = 10000);
    static juce::String getWindowName (const juce::String& windowId);
    static juce::Rectangle<int> getWindowGeometry (const juce::String& windowId);
    static juce::String getFocusedWindow();
    // Brings a window to the front through the window manager and waits until it is the active window
    // and the window manager has done placing it, so that a key or click meant for it reaches it (on a busy
    // machine that takes longer than xdotool's own wait). Whether it got there.
    static bool activate (const juce::String& windowId, int timeoutMs = 30000);
    static void pressKey (const juce::String& windowId, const juce::String& keys);

    // Waits for exactly one visible window of that title; its id, or empty on timeout.
    static juce::String waitForWindow (const juce::String& title, int timeoutMs);
    // Whether the window went away (destroyed or unmapped) within the time.
    static bool waitForWindowToClose (const juce::String& windowId, int timeoutMs);
    // A key as the keyboard gives it, to whichever window has the focus.
    static void typeKey (const juce::String& key);
    // A click at a point of the screen. The pointer comes from a step away, as a hand moves it: a window
    // that has just opened under a pointer that stands still may not know where the pointer is.
    static void clickOnScreen (int x, int y);
    // A click at a point of a window's content, or measured from its bottom-right corner; the window is
    // brought to the front first.
    static void clickAt (const juce::String& windowId, int x, int y, int timeoutMs);
    static void clickFromBottomRight (const juce::String& windowId, int dx, int dy, int timeoutMs);

    // Polls until the condition holds or the time is up.
    static bool waitUntil (std::function<bool()> condition, int timeoutMs);

private:
    juce::TemporaryFile folder;
    juce::File root;
    std::map<pid_t, std::optional<int>> processes;
    std::map<pid_t, juce::File> errorLogs;
    int launches = 0;

    JUCE_DECLARE_NON_COPYABLE (AppSession)
};

// A plain X window (xmessage) that can take the keyboard focus away from the editor.
class OtherWindow
{
public:
    OtherWindow();
    ~OtherWindow();

    juce::String getId() const { return windowId; }
    bool takeFocus();

private:
    juce::ChildProcess process;
    juce::String name, windowId;
};

// A window manager (openbox) on the test display for the lifetime of this object, so that windows get
// native title bars and the window manager's own close command. Not available when openbox is missing.
class WindowManager
{
public:
    WindowManager();
    ~WindowManager();

    bool isAvailable() const { return available; }

private:
    juce::ChildProcess process;
    bool available = false;
};

} // namespace omro::test
