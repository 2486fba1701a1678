/*
 * Shows simulated surfaces as grids of buttons and keeps at most one of the two windows on screen.
 * Each window takes its size from the grid inside it. It is created and placed the first time it
 * is wanted, and after that only hidden and shown, so it comes back where the user left it.
 * Buttons and windows work through references, so the devices and the editor's panel must outlive
 * them.
 */
#include "ui/options/SimulatedSurfaceWindow.h"
#include "simulation/SimulatedDevices.h"
#include "model/SurfaceControls.h"
#include "ui/ControlSection.h"
#include "ui/MixerSection.h"
#include "ui/ScreenFit.h"
#include "ui/WindowPlacement.h"

namespace omro
{

SimulatedSurfaceComponent::SimulatedSurfaceComponent (vexlar::SimulatedUpgradableSurface& surface, bool xs)
{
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

    // The last cell lies in the bottom row, so its lower edge gives the height even when that row
    // is not full. setSize() calls resized(), which places the buttons, so they must all exist by
    // then.
    const auto last = cellBounds (ids.size() - 1);
    setSize (columns * cellWidth + 2 * margin, last.getBottom() + margin);
}

juce::Array<int> SimulatedSurfaceComponent::controlsShown (bool xs)
{
    juce::Array<int> ids;

    // Ids begin at 1 and the XS leaves some out, so a place in this list is not an id.
    for (int id = 1; id <= numControls; ++id)
        if (! xs || isOnXsSurface (id))
            ids.add (id);

    return ids;
}

juce::Rectangle<int> SimulatedSurfaceComponent::cellBounds (int index)
{
    // Index 9 is column 1 of row 1: x = 8 + 100 = 108, y = 8 + 26 = 34, 96 wide and 22 high, which
    // leaves a gap of 4 between cells.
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
    // The window owns the component and, through the true, fits itself to its size.
    setContentOwned (new SimulatedSurfaceComponent (surface, xs), true);
    addToDesktop();
}

void SimulatedSurfaceWindow::closeButtonPressed()
{
    setVisible (false);
}

//==============================================================================
SimulatedSurfaceWindows::SimulatedSurfaceWindows (vexlar::SimulatedDevices& d, juce::Component& panel)
    : devices (d), editorPanel (panel)
{
}

SimulatedSurfaceWindows::~SimulatedSurfaceWindows() = default;

void SimulatedSurfaceWindows::showFor (const juce::String& portName)
{
    if (portName == devices.getXS().getPortName())
        show (true);
    else if (portName == devices.getX().getPortName())
        show (false);
}

void SimulatedSurfaceWindows::modelShown (bool xs)
{
    // Swaps only: when the user has closed both windows, a change of model opens none.
    if (getShownWindow (! xs) != nullptr)
        show (xs);
}

SimulatedSurfaceWindow* SimulatedSurfaceWindows::getShownWindow (bool xs) const
{
    auto* window = (xs ? xsWindow : xWindow).get();
    // A closed window still exists, so the pointer alone does not tell whether it is shown.
    return window != nullptr && window->isVisible() ? window : nullptr;
}

void SimulatedSurfaceWindows::show (bool xs)
{
    // One at a time: the other model's controls would only send what the picture cannot show.
    if (auto* other = (xs ? xWindow : xsWindow).get())
        other->setVisible (false);

    auto& window = xs ? xsWindow : xWindow;

    if (window == nullptr)
    {
        window = std::make_unique<SimulatedSurfaceWindow> (xs ? devices.getXS() : devices.getX(), xs);
        // Placed while still hidden, so it does not jump; its constructor has already put it on
        // the desktop, so its frame can be asked for.
        placeBesideEditor (*window);
    }

    window->setVisible (true);
    window->toFront (true);
}

void SimulatedSurfaceWindows::placeBesideEditor (SimulatedSurfaceWindow& window)
{
    auto* editor = editorPanel.getTopLevelComponent();
    // The frame may not be known yet, and then an assumed one stands in.
    auto frameOf = [] (juce::Component& c)
    {
        auto* peer = c.getPeer();
        const auto frame = peer != nullptr ? peer->getFrameSizeIfPresent() : juce::ComponentPeer::OptionalBorderSize();
        return frame ? *frame : ScreenFit::assumedFrame();
    };

    // The picture of the surface: the sections of its controls that are shown.
    juce::Rectangle<int> picture;

    for (auto* section : editorPanel.getChildren())
        if (section->isVisible() && (dynamic_cast<MixerSection*> (section) != nullptr || dynamic_cast<ControlSection*> (section) != nullptr))
            picture = picture.isEmpty() ? section->getScreenBounds() : picture.getUnion (section->getScreenBounds());

    const auto windowFrame = frameOf (window);
    const auto outer = windowFrame.addedTo (window.getLocalBounds());
    // Sizes and places here include the window frames. The qualifier is needed because this method
    // hides the free function of the same name.
    const auto place = omro::placeBesideEditor ({ outer.getWidth(), outer.getHeight() },
                                                frameOf (*editor).addedTo (editor->getScreenBounds()), picture,
                                                ScreenFit::userAreaFor (*editor));
    // The position set is that of the content, inside the frame: with a frame of 5 at the left and
    // 30 at the top, a place of (100, 50) becomes (105, 80).
    window.setTopLeftPosition (place.x + windowFrame.getLeft(), place.y + windowFrame.getTop());
}

} // namespace omro
