#include "ui/options/SimulatedSurfaceWindow.h"
#include "simulation/SimulatedDevices.h"
#include "model/SurfaceControls.h"
#include "ui/ControlSection.h"
#include "ui/MixerSection.h"
#include "ui/ScreenFit.h"
#include <cmath>
#include "ui/WindowPlacement.h"

namespace omro
{

SimulatedSurfaceComponent::SimulatedSurfaceComponent (vexlar::SimulatedUpgradableSurface& surface, bool xs, int columnCount)
    : columns (columnCount)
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

    const auto size = contentSize (xs, columns);
    setSize (size.x, size.y);
}

juce::Point<int> SimulatedSurfaceComponent::contentSize (bool xs, int columns)
{
    const auto last = cellBounds (controlsShown (xs).size() - 1, columns);
    return { columns * cellWidth + 2 * margin, last.getBottom() + margin };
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

juce::Rectangle<int> SimulatedSurfaceComponent::cellBounds (int index, int columns)
{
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
        buttons[i]->setBounds (cellBounds (i, columns));
}

//==============================================================================
SimulatedSurfaceWindow::SimulatedSurfaceWindow (vexlar::SimulatedUpgradableSurface& surface, bool xs, int columns, float s)
    : juce::DocumentWindow ("Simulated " + surface.getPortName(), juce::Colour (0xffd3d3d3), juce::DocumentWindow::closeButton, false),
      scale (s)
{
    // The native window is made only once it has its final size and scale: made first and resized later,
    // a window manager can keep it at the size it was made with.
    setUsingNativeTitleBar (true);
    setResizable (false, false);
    setContentOwned (new SimulatedSurfaceComponent (surface, xs, columns), true);
}

SimulatedSurfaceWindow::~SimulatedSurfaceWindow()
{
    stopTimer();
}

void SimulatedSurfaceWindow::showWithFrameAt (juce::Point<int> topLeft)
{
    frameTopLeft = topLeft;
    placeInFrame (ScreenFit::assumedFrame());
    addToDesktop();
    // Until the window manager has framed the window, the framework's position can end up as the frame's
    // corner rather than the window's: it is placed again once its frame is known.
    startTimer (50);
}

void SimulatedSurfaceWindow::placeInFrame (juce::BorderSize<int> frame)
{
    // A desktop window's position is given in its own scaled units.
    setTopLeftPosition ((int) std::ceil ((float) (frameTopLeft.x + frame.getLeft()) / scale),
                        (int) std::ceil ((float) (frameTopLeft.y + frame.getTop()) / scale));
}

void SimulatedSurfaceWindow::timerCallback()
{
    auto* peer = getPeer();

    if (peer == nullptr || ++frameChecks > 100)
    {
        stopTimer();
        return;
    }

    const auto frame = peer->getFrameSizeIfPresent();

    if (! frame || ((*frame).getTopAndBottom() == 0 && (*frame).getLeftAndRight() == 0))
        return;

    stopTimer();
    placeInFrame (*frame);
}

void SimulatedSurfaceWindow::closeButtonPressed()
{
    setVisible (false);
}

float SimulatedSurfaceWindow::getDesktopScaleFactor() const
{
    return scale * juce::Desktop::getInstance().getGlobalScaleFactor();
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
        window = makeBesideEditor (xs);

    window->setVisible (true);
    window->toFront (true);
}

std::unique_ptr<SimulatedSurfaceWindow> SimulatedSurfaceWindows::makeBesideEditor (bool xs)
{
    auto* editor = editorPanel.getTopLevelComponent();
    auto* editorPeer = editor->getPeer();
    const auto editorFrame = editorPeer != nullptr ? editorPeer->getFrameSizeIfPresent() : juce::ComponentPeer::OptionalBorderSize();

    // The picture of the surface: the sections of its controls that are shown.
    juce::Rectangle<int> picture;

    for (auto* section : editorPanel.getChildren())
        if (section->isVisible() && (dynamic_cast<MixerSection*> (section) != nullptr || dynamic_cast<ControlSection*> (section) != nullptr))
            picture = picture.isEmpty() ? section->getScreenBounds() : picture.getUnion (section->getScreenBounds());

    std::vector<juce::Point<int>> sizes;

    for (auto columns : SimulatedSurfaceComponent::columnChoices)
        sizes.push_back (SimulatedSurfaceComponent::contentSize (xs, columns));

    // The new window has no frame yet: the one a window manager usually gives.
    const auto frame = ScreenFit::assumedFrame();
    const auto placement = omro::placeBesideEditor (sizes, frame, (editorFrame ? *editorFrame : frame).addedTo (editor->getScreenBounds()),
                                                    picture, ScreenFit::userAreaFor (*editor));

    auto window = std::make_unique<SimulatedSurfaceWindow> (xs ? devices.getXS() : devices.getX(), xs,
                                                            SimulatedSurfaceComponent::columnChoices[placement.layout], placement.scale);
    window->showWithFrameAt (placement.topLeft);
    return window;
}

} // namespace omro
