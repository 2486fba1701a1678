#pragma once

#include "firmware/SimulatedDevices.h"
#include <juce_gui_basics/juce_gui_basics.h>

namespace omro
{

// The controls of a simulated ZentrolaPro X or XS (omro --simulate) as a grid of buttons: a click
// touches the control, which sends what the surface would send for it.
class SimulatedSurfaceComponent : public juce::Component
{
public:
    static constexpr int columns = 8;
    static constexpr int cellWidth = 100, cellHeight = 26, margin = 8;

    SimulatedSurfaceComponent (vexlar::SimulatedUpgradableSurface& surface, bool xs);

    // The control ids the grid shows, in its order: every control of the X, or those the XS has.
    static juce::Array<int> controlsShown (bool xs);
    // Where the control at a place of that order sits.
    static juce::Rectangle<int> cellBounds (int index);
    // A button's text: the control's name on the surface, or its id where the surface prints none.
    static juce::String buttonText (int id);

    void resized() override;

private:
    juce::OwnedArray<juce::TextButton> buttons;

    JUCE_DECLARE_NON_COPYABLE (SimulatedSurfaceComponent)
};

// The window around it, titled "Simulated " and the surface's port name. Closing only hides it.
class SimulatedSurfaceWindow : public juce::DocumentWindow
{
public:
    SimulatedSurfaceWindow (vexlar::SimulatedUpgradableSurface& surface, bool xs);
    void closeButtonPressed() override;

private:
    JUCE_DECLARE_NON_COPYABLE (SimulatedSurfaceWindow)
};

// The windows of the simulated X and XS of --simulate, each opened the first time Connect chooses its
// port and brought to the front again at each later choice.
class SimulatedSurfaceWindows
{
public:
    explicit SimulatedSurfaceWindows (vexlar::SimulatedDevices& devices);
    ~SimulatedSurfaceWindows();

    // Nothing when the port is not one of the simulated surfaces'.
    void showFor (const juce::String& portName);

private:
    vexlar::SimulatedDevices& devices;
    std::unique_ptr<SimulatedSurfaceWindow> xWindow, xsWindow;

    JUCE_DECLARE_NON_COPYABLE (SimulatedSurfaceWindows)
};

} // namespace omro
