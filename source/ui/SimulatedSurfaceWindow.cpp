/*
 * Shows a simulated surface as a grid of buttons in a window that is made on demand and kept.
 * showFor() matches a port name to one of two devices, creates that device's window the first time
 * and raises it. A click goes straight from the button to the surface's touch(), through a
 * reference, so the simulated devices must outlive these windows.
 */
#include "ui/SimulatedSurfaceWindow.h"
#include "model/SurfaceControls.h"

namespace omro
{

SimulatedSurfaceComponent::SimulatedSurfaceComponent (vexlar::SimulatedUpgradableSurface& surface, bool xs)
{
    // The order of this list is the order of the buttons, so an index means the same control here,
    // in buttons and in cellBounds().
    const auto ids = controlsShown (xs);

    for (auto id : ids)
    {
        auto* button = buttons.add (std::make_unique<juce::TextButton> (buttonText (id)));
        button->setTooltip ("Control " + juce::String (id) + ": " + surfaceName (id));
        button->setWantsKeyboardFocus (false);
        // The surface's own thread delivers what it sends; nothing waits here.
        button->onClick = [&surface, id] { surface.touch (id); };
        addAndMakeVisible (button);
    }

    const auto last = cellBounds (ids.size() - 1);
    // Sized last, as this calls resized(), which places the buttons already made. The width is 8 *
    // 100 + 2 * 8 = 816, and the height ends one margin below the last row.
    setSize (columns * cellWidth + 2 * margin, last.getBottom() + margin);
}

juce::Array<int> SimulatedSurfaceComponent::controlsShown (bool xs)
{
    juce::Array<int> ids;

    for (int id = 1; id <= numControls; ++id)
        if (! xs || isOnXsSurface (id))
            ids.add (id);

    return ids;
}

juce::Rectangle<int> SimulatedSurfaceComponent::cellBounds (int index)
{
    // Index 10 is column 2 of row 1: x = 8 + 2 * 100 = 208, y = 8 + 26 = 34. The 4 taken off each
    // side length leaves a gap between neighbours.
    return { margin + (index % columns) * cellWidth, margin + (index / columns) * cellHeight, cellWidth - 4, cellHeight - 4 };
}

juce::String SimulatedSurfaceComponent::buttonText (int id)
{
    const auto name = surfaceName (id);
    return name == "(unlabelled)" ? "#" + juce::String (id) : name;
}

void SimulatedSurfaceComponent::resized()
{
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds (cellBounds (i));
}

//==============================================================================
SimulatedSurfaceWindow::SimulatedSurfaceWindow (vexlar::SimulatedUpgradableSurface& surface, bool xs)
    : juce::DocumentWindow ("Simulated " + surface.getPortName(), juce::Colour (0xffd3d3d3), juce::DocumentWindow::closeButton, false)
{
    // The native window is made only once it has its final size: made first and resized later, a window
    // manager can keep it at the size it was made with.
    setUsingNativeTitleBar (true);
    setResizable (false, false);
    // The window takes ownership of the content and, with true, its size from it, which is why
    // this comes before addToDesktop().
    setContentOwned (new SimulatedSurfaceComponent (surface, xs), true);
    setTopLeftPosition (40, 40);
    addToDesktop();
}

void SimulatedSurfaceWindow::closeButtonPressed()
{
    // The object stays with its owner, so a later showFor() finds the same window and shows it
    // again.
    setVisible (false);
}

//==============================================================================
SimulatedSurfaceWindows::SimulatedSurfaceWindows (vexlar::SimulatedDevices& d)
    : devices (d)
{
}

SimulatedSurfaceWindows::~SimulatedSurfaceWindows() = default;

void SimulatedSurfaceWindows::showFor (const juce::String& portName)
{
    const bool xs = portName == devices.getXS().getPortName();

    if (! xs && portName != devices.getX().getPortName())
        return;

    // A reference to the member itself, so that the window made below is stored there.
    auto& window = xs ? xsWindow : xWindow;

    if (window == nullptr)
    {
        window = std::make_unique<SimulatedSurfaceWindow> (xs ? devices.getXS() : devices.getX(), xs);
    }

    window->setVisible (true);
    window->toFront (true);
}

} // namespace omro
