#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <map>

namespace omro
{

// Gives every window of the process, the framework's message boxes included, its title as the UTF-8
// name that task bars and window lists read (NativeDesktop::setWindowName), and keeps it current when
// a title changes. The framework creates and renames windows without telling anyone, so the windows
// are looked over a few times a second; a name is set only when a window is new or its title changed.
class WindowNames : private juce::Timer
{
public:
    WindowNames();
    ~WindowNames() override;

    static constexpr int intervalMs = 100;

    // Names the windows that are new or renamed since the last look.
    void update();

private:
    void timerCallback() override;

    std::map<void*, juce::String> named;

    JUCE_DECLARE_NON_COPYABLE (WindowNames)
};

} // namespace omro
