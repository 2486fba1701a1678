// Times omro-cli's map commands against the yardsticks they must keep, all in one run:
//   show and diff against dump (each at most dump's time plus 10 %): show_ratio_to_dump, diff_ratio_to_dump;
//   render against the editor's own start up to its first painted window (at most 1):
//   render_ratio_to_editor_start.
// Each figure is the median of several runs of the real programs, taken in turns (dump, show, diff; then
// render and the editor). The editor needs an
// X display: run from build/bench/ under `xvfb-run -a ./cli_benchmark`.

#include <juce_core/juce_core.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <fcntl.h>
#include <iostream>
#include <signal.h>
#include <sys/stat.h>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace
{
    // The map commands take tens of milliseconds on a busy machine, so they get more turns.
    constexpr int commandRuns = 21;
    constexpr int paintRuns = 9;
    const char* const editorTitle = "ZentrolaPro X/XS Omro V2.31";

    double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

    pid_t spawn (const juce::StringArray& args, const juce::StringArray& extraEnvironment)
    {
        std::vector<std::string> storage;
        std::vector<char*> argv, envp;

        for (auto& a : args)
            storage.push_back (a.toStdString());
        const auto numArgs = storage.size();

        for (auto** e = environ; *e != nullptr; ++e)
            storage.push_back (*e);
        for (auto& e : extraEnvironment)
            storage.push_back (e.toStdString());

        for (size_t i = 0; i < storage.size(); ++i)
            (i < numArgs ? argv : envp).push_back (storage[i].data());
        argv.push_back (nullptr);
        envp.push_back (nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);

        pid_t pid = -1;
        if (posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            pid = -1;

        posix_spawn_file_actions_destroy (&actions);
        return pid;
    }

    // Milliseconds from start to exit of one run; negative when it failed.
    double timeRun (const juce::StringArray& args, int expectedStatus = 0)
    {
        const auto start = nowMs();
        const auto pid = spawn (args, {});
        int status = 0;

        if (pid < 0 || waitpid (pid, &status, 0) != pid || ! WIFEXITED (status) || WEXITSTATUS (status) != expectedStatus)
            return -1.0;

        return nowMs() - start;
    }

    Window findWindow (Display* display, Window window, const char* title)
    {
        // The editor writes its title as UTF-8, which XFetchName does not return.
        XTextProperty name {};
        if (XGetWMName (display, window, &name) != 0 && name.value != nullptr)
        {
            const bool match = std::string ((const char*) name.value, name.nitems) == title;
            XFree (name.value);
            if (match)
                return window;
        }

        Window root, parent, *children = nullptr;
        unsigned int count = 0;
        Window found = 0;

        if (XQueryTree (display, window, &root, &parent, &children, &count) != 0)
        {
            for (unsigned int i = 0; i < count && found == 0; ++i)
                found = findWindow (display, children[i], title);

            if (children != nullptr)
                XFree (children);
        }

        return found;
    }

    bool pixelIs (Display* display, Window window, int x, int y, unsigned long rgb)
    {
        auto* image = XGetImage (display, window, x, y, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr)
            return false;

        const auto pixel = XGetPixel (image, 0, 0) & 0xffffff;
        XDestroyImage (image);
        return pixel == rgb;
    }

    int ignoreXErrors (Display*, XErrorEvent*) { return 0; }

    // Milliseconds from the editor's start to its window showing the painted panel; negative on failure.
    double timeEditorStart (Display* display, const juce::String& editor, const juce::File& scratch)
    {
        const auto runtime = scratch.getNonexistentChildFile ("runtime", {}, false);
        const auto settings = scratch.getNonexistentChildFile ("settings", {}, false);
        runtime.createDirectory();
        chmod (runtime.getFullPathName().toRawUTF8(), 0700);
        settings.createDirectory();

        const auto start = nowMs();
        const auto pid = spawn ({ editor }, { "XDG_RUNTIME_DIR=" + runtime.getFullPathName(),
                                              "OMRO_SETTINGS_FOLDER=" + settings.getFullPathName() });
        if (pid < 0)
            return -1.0;

        double elapsed = -1.0;

        while (nowMs() - start < 30000.0)
        {
            // The panel's background beside the logo and its grey surface left of the first strip.
            const auto window = findWindow (display, DefaultRootWindow (display), editorTitle);

            if (window != 0 && pixelIs (display, window, 5, 5, 0xeeeeee) && pixelIs (display, window, 16, 300, 0xc8c8c8))
            {
                elapsed = nowMs() - start;
                break;
            }

            juce::Thread::sleep (1);
        }

        kill (pid, SIGKILL);
        waitpid (pid, nullptr, 0);
        runtime.deleteRecursively();
        settings.deleteRecursively();
        return elapsed;
    }

    double median (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        return values[values.size() / 2];
    }
}

int main()
{
    const juce::String cli (OMRO_CLI_PATH), editor (OMRO_APP_PATH);

    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
    {
        std::cerr << "No X display: run under xvfb-run -a" << std::endl;
        return 1;
    }
    XSetErrorHandler (ignoreXErrors);   // a window may go away while it is looked at

    const auto scratch = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("omro-cli-benchmark", {}, false);
    scratch.createDirectory();
    const auto a = scratch.getChildFile ("a.omro"), b = scratch.getChildFile ("b.omro"), png = scratch.getChildFile ("chart.png");

    int exitCode = 0;

    if (timeRun ({ cli, "new", "--mode", "user", a.getFullPathName() }) < 0 || ! a.copyFileTo (b)
        || timeRun ({ cli, "set", b.getFullPathName(), "104", "--type", "cc", "--value", "16" }) < 0)
    {
        std::cerr << "could not make the maps with " << cli << std::endl;
        exitCode = 1;
    }

    std::vector<double> dump, show, diff, render, start;

    auto failed = [] (const std::vector<double>& series) { return series.back() < 0; };

    for (int run = 0; run < commandRuns && exitCode == 0; ++run)
    {
        dump.push_back (timeRun ({ cli, "dump", a.getFullPathName() }));
        show.push_back (timeRun ({ cli, "show", a.getFullPathName() }));
        diff.push_back (timeRun ({ cli, "diff", a.getFullPathName(), b.getFullPathName() }, 1));

        if (failed (dump) || failed (show) || failed (diff))
            exitCode = 1;
    }

    for (int run = 0; run < paintRuns && exitCode == 0; ++run)
    {
        render.push_back (timeRun ({ cli, "render", a.getFullPathName(), png.getFullPathName() }));
        start.push_back (timeEditorStart (display, editor, scratch));

        if (failed (render) || failed (start))
            exitCode = 1;

        std::cout << "run " << run + 1 << ": render " << juce::String (render.back(), 1)
                  << " ms, editor start to painted window " << juce::String (start.back(), 1) << " ms" << std::endl;
    }

    XCloseDisplay (display);
    scratch.deleteRecursively();

    if (exitCode != 0)
    {
        std::cerr << "a run failed" << std::endl;
        return exitCode;
    }

    std::cout << "medians: dump " << juce::String (median (dump), 1) << " ms, show " << juce::String (median (show), 1)
              << " ms, diff " << juce::String (median (diff), 1) << " ms, render " << juce::String (median (render), 1)
              << " ms, editor start " << juce::String (median (start), 1) << " ms" << std::endl;
    std::cout << "show_ratio_to_dump: " << juce::String (median (show) / median (dump), 4) << " (goal 1.10 or less)" << std::endl;
    std::cout << "diff_ratio_to_dump: " << juce::String (median (diff) / median (dump), 4) << " (goal 1.10 or less)" << std::endl;
    std::cout << "render_ratio_to_editor_start: " << juce::String (median (render) / median (start), 4) << " (goal 1 or less)" << std::endl;
    return 0;
}
