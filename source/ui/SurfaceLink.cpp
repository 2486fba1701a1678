#include "ui/SurfaceLink.h"
#include "ui/DeviceSelectComponent.h"
#include "ui/TouchToFind.h"
#include "firmware/ProductCatalogue.h"
#include "model/ZentrolaProX.h"

namespace omro
{

SurfaceLink::SurfaceLink (ZentrolaProX& modelToUse, UserPrompts& promptsToUse, View& viewToUse)
    : model (modelToUse), prompts (&promptsToUse), view (viewToUse)
{
    touchListener.onTouched = [this] (const ControlMessage& message) { touchControl (message); };
}

void SurfaceLink::connect()
{
    auto chooser = std::make_unique<DeviceSelectComponent>();

    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = "Select your device";
    options.content.setNonOwned (chooser.get());
    options.componentToCentreAround = view.getDialogParent();
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.useBottomRightCornerResizer = false;

    if (prompts->runModal (options) <= 0)
        return;

    const auto name = chooser->getSelectedDeviceName();
    model.setDeviceName (name);
    touchListener.listenTo (name);

    // A port that names its model decides which one is shown and sent, as a click on the picture would.
    const auto portModel = vexlar::surfaceModelOfPort (name);

    if (! vexlar::isIdentified (portModel))
    {
        view.showConnection ({}, {});
    }
    else
    {
        if ((portModel == vexlar::zentrolaProXSCode) != view.isXSModel())
            view.showModel (portModel == vexlar::zentrolaProXSCode);

        view.showConnection ("Connected: " + vexlar::productName (portModel),
                             "\"" + name + "\" is a " + vexlar::productName (portModel) + ": the editor shows that model");
    }

    // Last, so that what opens beside the editor finds the port's model shown.
    if (onDeviceConnected != nullptr)
        onDeviceConnected (name);
}

void SurfaceLink::sendData()
{
    // Never one model's map to a port that names the other.
    auto result = vexlar::checkPortFitsSurfaceModel (model.getDeviceName(), model.getProductCode());

    if (result.wasOk())
        result = model.sendMapping();

    if (result.failed())
    {
        auto message = result.getErrorMessage();

        // Nothing chosen yet: say where the choice is made.
        if (model.getDeviceName().isEmpty())
            message << "\nClick Connect to choose the surface.";

        prompts->showWarning ("Send Mapping", message);
        return;
    }
    // The surface takes any map, but the host cannot tell apart controls that send the same message.
    int sharing = 0;

    for (const auto& group : findSharedMessages (model.getMode(), model.getCurrentMap(), model.getProductCode()))
        sharing += group.ids.size();

    // It worked: an information box, not a warning. Sending keeps nothing the user can reach, so the map
    // still counts as changed until it is saved.
    prompts->showNotice ("Send Mapping", sharing == 0 ? juce::String ("Done!")
                                                      : "Done!\n\n" + juce::String (sharing) + " controls share a message with another"
                                                        " control (marked on the picture).");
}

void SurfaceLink::touchControl (const ControlMessage& message)
{
    const auto found = findTouchedControls (model.getMode(), model.getCurrentMap(), message,
                                            [this] (int id) { return view.isControlShown (id); });

    if (! found.isEmpty())
        view.showTouchedControls (found);
}

void SurfaceLink::whileInputReleased (const std::function<void()>& job)
{
    const auto wasListening = touchListener.isListening();
    touchListener.stop();

    job();

    if (wasListening)
        touchListener.listenTo (model.getDeviceName());
}

} // namespace omro
