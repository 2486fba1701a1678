// The page's list of the controls: one row per control of the shown product's surface with its name, the
// message it sends as its tooltip names it, its channel apart, and the controls that send the same message.
#include "web/CoreReply.h"
#include "model/ControlBinding.h"
#include "model/ControlModes.h"
#include "model/SharedMessages.h"
#include "model/SurfaceControls.h"
#include "model/ZentrolaProX.h"
#include <emscripten/emscripten.h>

namespace omro::web
{

namespace
{
    // What the control's button shows and its tooltip says, without the channel: in HUI the function.
    juce::String messageText (int mode, const juce::ValueTree& map, int id)
    {
        ControlBinding binding;
        binding.setKind (kindOfControl (id));
        binding.attachToControl (MappingTree (map).findControl (id));

        if (isHuiMode (mode))
            return binding.getCaption();

        return describeMessageWithoutChannel (mode, { tableType (mode, id), tableChannel (mode, id), binding.getDataValue() });
    }

    juce::var sharersOf (int id, const std::vector<SharedMessage>& shared)
    {
        juce::Array<juce::var> names;

        for (const auto& group : shared)
            if (group.ids.contains (id))
                for (auto other : group.ids)
                    if (other != id)
                        names.add (surfaceName (other));

        return names;
    }
}

} // namespace omro::web

using namespace omro;
using namespace omro::web;

extern "C"
{

EMSCRIPTEN_KEEPALIVE const char* omro_control_list()
{
    auto& model = *ZentrolaProX::getInstance();
    const auto mode = (int) model.getMode();
    const auto product = model.getProductCode();
    const auto map = model.getCurrentMap();
    const auto shared = findSharedMessages (mode, map, product);
    juce::Array<juce::var> rows;

    for (int id = 1; id <= numControls; ++id)
    {
        if (! isOnSurface (product, id))
            continue;

        auto row = std::make_unique<juce::DynamicObject>();
        row->setProperty ("id", id);
        row->setProperty ("name", surfaceName (id));
        row->setProperty ("message", messageText (mode, map, id));
        row->setProperty ("channel", isHuiMode (mode) ? juce::var() : juce::var (tableChannel (mode, id)));
        row->setProperty ("sharedWith", sharersOf (id, shared));
        rows.add (juce::var (row.release()));
    }

    return replyJson (rows);
}

} // extern "C"
