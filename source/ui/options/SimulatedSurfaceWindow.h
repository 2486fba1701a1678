#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vexlar
{
class SimulatedDevices;
class SimulatedUpgradableSurface;
}

namespace omro
{

// The controls of a simulated ZentrolaPro X or XS (omro --simulate) as a grid of buttons: a click
// touches the control, which sends what the surface would send for it.
class SimulatedSurfaceComponent : public juce::Component
{
public:
    // The grid's column counts, the preferred first: the others serve screens too small for it.
    static constexpr int columnChoices[] = { 8, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16 };
    static constexpr int cellWidth = 100, cellHeight = 26, margin = 8;

    SimulatedSurfaceComponent (vexlar::SimulatedUpgradableSurface& surface, bool xs, int columns);

    // The control ids the grid shows, in its order: every control of the X, or those the XS has.
    static juce::Array<int> controlsShown (bool xs);
    // Where the control at a place of that order sits in a grid of that many columns.
    static juce::Rectangle<int> cellBounds (int index, int columns);
    // The component's size for that model and column count.
    static juce::Point<int> contentSize (bool xs, int columns);
    // The column count of a component of that width.
    static int columnsForWidth (int width) { return (width - 2 * margin) / cellWidth; }
    // A button's text: the control's name on the surface, or its id where the surface prints none.
    static juce::String buttonText (int id);

    void resized() override;

private:
    const int columns;
    juce::OwnedArray<juce::TextButton> buttons;

    JUCE_DECLARE_NON_COPYABLE (SimulatedSurfaceComponent)
};

// The window around it, titled "Simulated " and the surface's port name. Closing only hides it.
class SimulatedSurfaceWindow : public juce::DocumentWindow,
                               private juce::Timer
{
public:
    // Its grid in that many columns, the whole window drawn at that scale (the frame excepted).
    SimulatedSurfaceWindow (vexlar::SimulatedUpgradableSurface& surface, bool xs, int columns, float scale);
    ~SimulatedSurfaceWindow() override;

    // Puts the window on the desktop with its frame's top left corner there, in screen pixels.
    void showWithFrameAt (juce::Point<int> frameTopLeft);

    void closeButtonPressed() override;
    float getDesktopScaleFactor() const override;

private:
    void placeInFrame (juce::BorderSize<int> frame);
    void timerCallback() override;

    const float scale;
    juce::Point<int> frameTopLeft;
    int frameChecks = 0;

    JUCE_DECLARE_NON_COPYABLE (SimulatedSurfaceWindow)
};

// The windows of the simulated X and XS of --simulate, one at a time: each opened the first time Connect
// chooses its port, beside the editor's window, and brought to the front again at each later choice.
class SimulatedSurfaceWindows
{
public:
    // Beside the window of the editor's panel given.
    SimulatedSurfaceWindows (vexlar::SimulatedDevices& devices, juce::Component& editorPanel);
    ~SimulatedSurfaceWindows();

    // Shows the window of the port's surface and hides the other; nothing when the port is not one of
    // the simulated surfaces'.
    void showFor (const juce::String& portName);
    // The editor's picture now shows that model: a simulated window that is shown gives way to the
    // model's own.
    void modelShown (bool xs);

    // The window of a model while it is shown, else nullptr.
    SimulatedSurfaceWindow* getShownWindow (bool xs) const;

private:
    void show (bool xs);
    // The model's window, in the layout and at the place beside the editor that suit the screen the editor is on.
    std::unique_ptr<SimulatedSurfaceWindow> makeBesideEditor (bool xs);

    vexlar::SimulatedDevices& devices;
    juce::Component& editorPanel;
    std::unique_ptr<SimulatedSurfaceWindow> xWindow, xsWindow;

    JUCE_DECLARE_NON_COPYABLE (SimulatedSurfaceWindows)
};

} // namespace omro
