#pragma once

#include "ui/SurfaceTouchListener.h"
#include "ui/UserPrompts.h"
#include <functional>

namespace omro
{

class ZentrolaProX;

// The editor's link to the surface: Connect (the port chosen, the model its name decides, the line that
// says so), Send Data, and the surface's input, whose touches find controls on the picture.
class SurfaceLink
{
public:
    // What the link asks of the panel that shows the surface.
    class View
    {
    public:
        virtual ~View() = default;

        virtual bool isXSModel() const = 0;
        // Shows the model as a click on its picture would.
        virtual void showModel (bool xs) = 0;
        // The line beside Connect; empty when the port names no model.
        virtual void showConnection (const juce::String& text, const juce::String& tooltip) = 0;
        // Whether the control is on the picture as it is shown now.
        virtual bool isControlShown (int id) = 0;
        // The shown controls a touch found, in id order, never none: the first is selected as a click
        // selects it, and all of them flash.
        virtual void showTouchedControls (const juce::Array<int>& ids) = 0;
        // What the port chooser is centred on.
        virtual juce::Component* getDialogParent() = 0;
    };

    SurfaceLink (ZentrolaProX& model, UserPrompts& prompts, View& view);

    // The panel's prompts, when it is given others.
    void setUserPrompts (UserPrompts& newPrompts)   { prompts = &newPrompts; }

    // Connect: the port chooser; once a port is chosen the model sends to it, its input is listened to,
    // and a port that names its model has that model shown.
    void connect();
    // Called with the port's name once Connect has chosen a device, after the model it names is shown.
    std::function<void (const juce::String& deviceName)> onDeviceConnected;

    // Send Data: the current map to the chosen port, unless the port names the other model; what
    // happened is said either way.
    void sendData();

    // A message from the connected surface, as the input hands it over on the message thread.
    void touchControl (const ControlMessage& message);

    // Runs the job with the surface's input let go (a job that opens the surface's ports itself, and
    // after which the device may come back under other ports); the input is looked up again afterwards
    // if it was listened to before.
    void whileInputReleased (const std::function<void()>& job);

    SurfaceTouchListener& getTouchListener()   { return touchListener; }

private:
    ZentrolaProX& model;
    UserPrompts* prompts;
    View& view;
    // Last, so that it stops before anything it reports to goes.
    SurfaceTouchListener touchListener;

    JUCE_DECLARE_NON_COPYABLE (SurfaceLink)
};

} // namespace omro
