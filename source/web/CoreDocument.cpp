// The page's document: the editor's model (ZentrolaProX), its controls through ControlBinding as the
// editor's buttons show and edit them, the surface's geometry, the shared messages and the transfer. The
// replies are JSON for the wrapper in omro-core-api.js; every rule is the model's.
#include "web/CoreReply.h"
#include "web/PageFile.h"
#include "model/ControlBinding.h"
#include "model/ControlModes.h"
#include "model/SharedMessages.h"
#include "model/SurfaceControls.h"
#include "model/SurfaceGeometry.h"
#include "model/UnloadableMapping.h"
#include "model/ZentrolaProX.h"
#include "device/MappingTransfer.h"
#include "device/SurfaceConnection.h"
#include "device/TouchedMessage.h"
#include "firmware/ProductCatalogue.h"
#include <emscripten/emscripten.h>

namespace omro::web
{

namespace
{
    // Holds the files that bytes from the page are put into for a load, and the one omro_save
    // writes. omro_init creates it.
    const juce::File filesFolder ("/omro/files");

    ZentrolaProX& model()
    {
        return *ZentrolaProX::getInstance();
    }

    // The mode as a plain int, the form the key, name and table lookups here take; calls that need
    // the enum cast it back.
    int currentMode()
    {
        return (int) model().getMode();
    }

    // Any code other than the XS one gives "X", so this does not detect an unknown product.
    juce::String productKey (int code)
    {
        return code == vexlar::zentrolaProXSCode ? "XS" : "X";
    }

    // Inverse of modeKey, found by trying each mode in turn. The match is exact, case included,
    // and an unknown key gives an empty optional rather than a default mode.
    std::optional<int> modeOfKey (const juce::String& key)
    {
        for (int mode = 0; mode < numSupportedModes; ++mode)
            if (modeKey (mode) == key)
                return mode;

        return {};
    }

    // The kind's text with spaces for hyphens, as the page gets it; describeControl keeps the
    // hyphens in its messages.
    juce::String kindName (ControlKind kind)
    {
        return kindText (kind).replaceCharacter ('-', ' ');
    }

    // Builds a new binding on each call, attached to the control in the map that is current at
    // that moment. Do not keep one across a mode change or a load, since the current map may then
    // be another. The id must be a known one; the exported functions check it with recordIndex or
    // count within the valid range.
    ControlBinding bindingOf (int id)
    {
        ControlBinding binding;
        binding.setKind (kindOfControl (id));
        binding.attachToControl (MappingTree (model().getCurrentMap()).findControl (id));
        return binding;
    }

    // One control as the editor's button and boxes show it.
    juce::var controlJson (int id)
    {
        const auto mode = currentMode();
        const auto binding = bindingOf (id);
        // Taken once because the hover text is built from the same caption.
        const auto caption = binding.getCaption();
        const auto type = tableType (mode, id);

        auto object = std::make_unique<juce::DynamicObject>();
        object->setProperty ("id", id);
        object->setProperty ("kind", kindName (kindOfControl (id)));
        object->setProperty ("name", surfaceName (id));
        object->setProperty ("editable", isEditableControl (mode, id));
        // In a HUI mode this is false, yet type and channel are still filled in below, so the page
        // must look at this flag before showing them.
        object->setProperty ("hasTypeAndChannel", ! isHuiMode (mode));
        object->setProperty ("type", type);
        object->setProperty ("typeName", typeText (type));
        object->setProperty ("channel", tableChannel (mode, id));
        object->setProperty ("value", binding.getDataValue());
        object->setProperty ("caption", caption);
        object->setProperty ("hover", binding.getHoverText (caption));
        // The unique_ptr owns the object while it is being filled; release() then hands it to the
        // var, which counts references to it. The other builders here follow the same pattern.
        return juce::var (object.release());
    }

    juce::var boxJson (const SurfaceBox& box)
    {
        auto object = std::make_unique<juce::DynamicObject>();
        object->setProperty ("x", box.x);
        object->setProperty ("y", box.y);
        object->setProperty ("width", box.width);
        object->setProperty ("height", box.height);
        return juce::var (object.release());
    }

    // One control's position, for drawing the surface. It holds nothing from the current map, so
    // an edit to a control does not change it.
    juce::var placeJson (const ControlPlace& place)
    {
        auto object = std::make_unique<juce::DynamicObject>();
        object->setProperty ("id", place.id);
        object->setProperty ("kind", kindName (place.kind));
        object->setProperty ("section", place.section == SurfaceSection::mixer ? "mixer" : "control");
        object->setProperty ("models", place.models == SurfaceModels::xOnly ? "X" : "X and XS");
        object->setProperty ("bounds", boxJson (place.bounds));

        // Three cases reach the page: a null caption means the control has none, a caption with
        // text is fixed lettering, and a caption whose text is null shows the control's message,
        // which the page has to take from the control's own "caption" property.
        if (place.caption.exists())
        {
            auto caption = std::make_unique<juce::DynamicObject>();
            caption->setProperty ("bounds", boxJson (place.caption.bounds));
            caption->setProperty ("text", place.caption.showsMessage() ? juce::var() : juce::var (place.caption.text));
            object->setProperty ("caption", juce::var (caption.release()));
        }
        else
        {
            object->setProperty ("caption", juce::var());
        }

        return juce::var (object.release());
    }

    juce::String describeControl (int id)
    {
        return "Control " + juce::String (id) + " (" + surfaceName (id) + ", " + kindText (kindOfControl (id)) + ")";
    }

    // What the editor's boxes would never offer for the control, in the mode's rules; ok otherwise.
    juce::Result checkChange (int id, int type, int channel, int value)
    {
        const auto mode = currentMode();

        if (recordIndex (id) < 0)
            return juce::Result::fail ("No control " + juce::String (id) + ": controls are numbered 1 to 114");

        if (mode != userDefinedMode)
            return juce::Result::fail ("This is " + modeDisplayNameWithArticle (mode) + " map; the editor changes controls in "
                                       + modeDisplayNameWithArticle (userDefinedMode) + " map only");

        const auto kind = kindOfControl (id);
        auto given = [] (int part) { return part >= 0 ? std::optional<int> (part) : std::nullopt; };

        switch (ControlBinding::checkChange (mode, id, given (type), given (channel), given (value)))
        {
            case ControlBinding::Refusal::none:
                break;

            case ControlBinding::Refusal::locked:
                return juce::Result::fail (describeControl (id) + " is locked: the editor never changes its message");

            case ControlBinding::Refusal::typeNotOffered:
            {
                juce::StringArray offered;

                for (int i = 0; i < messageTypeCount (kind); ++i)
                    offered.add (typeText (messageTypeForIndex (kind, i)));

                return juce::Result::fail (describeControl (id) + " can send " + offered.joinIntoString (", ")
                                           + ", not type " + juce::String (type));
            }

            case ControlBinding::Refusal::channelOutOfRange:
                return juce::Result::fail ("The channel must be 1 to 16, not " + juce::String (channel));

            case ControlBinding::Refusal::valueNotOffered:
                return juce::Result::fail ("The value of " + describeControl (id) + " must be 0 to "
                                           + juce::String (messageChoiceCount (mode, kind) - 1) + ", not " + juce::String (value));
        }

        return juce::Result::ok();
    }
}

} // namespace omro::web

using namespace omro;
using namespace omro::web;

// C linkage keeps these names unmangled, so the page's script can find them, and
// EMSCRIPTEN_KEEPALIVE stops the linker from dropping functions that no C++ code calls.
extern "C"
{

// Must be called once before the other functions here, as they rely on the model and folders it
// sets up.
EMSCRIPTEN_KEEPALIVE void omro_init()
{
    // Creating the manager makes the calling thread JUCE's message thread, so it comes before the
    // model is made.
    juce::MessageManager::getInstance();
    const juce::File settings ("/omro/settings");
    settings.createDirectory();
    filesFolder.createDirectory();
    // The override has to be in place before the model is first asked for, on the next line, so
    // that the model starts with this folder.
    ZentrolaProX::setSettingsFolderOverride (settings);
    model();
}

// The fixed facts the page needs to build its menus. The mode and product keys given here are the
// ones omro_set_mode and omro_set_product accept.
EMSCRIPTEN_KEEPALIVE const char* omro_catalogue()
{
    juce::Array<juce::var> modes, products;

    for (int mode = 0; mode < numSupportedModes; ++mode)
    {
        auto object = std::make_unique<juce::DynamicObject>();
        object->setProperty ("key", modeKey (mode));
        object->setProperty ("name", modeDisplayName (mode));
        modes.add (juce::var (object.release()));
    }

    for (auto code : { vexlar::zentrolaProXCode, vexlar::zentrolaProXSCode })
    {
        auto object = std::make_unique<juce::DynamicObject>();
        object->setProperty ("key", productKey (code));
        object->setProperty ("code", code);
        object->setProperty ("name", vexlar::productName (code));
        products.add (juce::var (object.release()));
    }

    // The maker's lines of the about box, as this build was configured (the desktop's build settings).
    auto about = std::make_unique<juce::DynamicObject>();
    const juce::String website (OMRO_MAKER_WEBSITE);
    about->setProperty ("copyright", juce::String (OMRO_COPYRIGHT_LINE));
    about->setProperty ("website", website);
    about->setProperty ("websiteUrl", website.contains ("://") ? website : "https://" + website);

    return replyJson (okReply ({ { "modes", modes }, { "products", products }, { "about", juce::var (about.release()) } }));
}

// What the page's title, menus and undo buttons depend on. It is a snapshot, so the page has to
// ask again after any call that changes the model.
EMSCRIPTEN_KEEPALIVE const char* omro_state()
{
    const auto mode = currentMode();
    // Undo history is looked up by mode, so canUndo and canRedo speak of the shown map only, not
    // of edits made in another mode.
    auto& undo = model().getUndoManager ((ControlMode) mode);
    return replyJson (okReply ({ { "mode", modeKey (mode) },
                                 { "modeName", modeDisplayName (mode) },
                                 { "product", productKey (model().getProductCode()) },
                                 { "changed", model().isMapChanged ((ControlMode) mode) },
                                 { "canUndo", undo.canUndo() },
                                 { "canRedo", undo.canRedo() } }));
}

EMSCRIPTEN_KEEPALIVE const char* omro_set_mode (const char* key)
{
    const auto mode = modeOfKey (juce::String::fromUTF8 (key));

    // An unknown key is refused before the model is touched, so the mode shown stays as it was.
    if (! mode.has_value())
        return replyJson (failureReply (juce::Result::fail ("No mode '" + juce::String::fromUTF8 (key)
                                                            + "': the modes are mackie, logic, pro-tools and user-defined")));

    model().setMode ((ControlMode) *mode);
    return replyJson (okReply());
}

EMSCRIPTEN_KEEPALIVE const char* omro_set_product (const char* key)
{
    const auto text = juce::String::fromUTF8 (key);

    // Only the two exact keys pass, which lets the choice below treat whatever is not "XS" as X.
    if (text != "X" && text != "XS")
        return replyJson (failureReply (juce::Result::fail ("No product '" + text + "': the products are X and XS")));

    model().setProductCode (text == "XS" ? vexlar::zentrolaProXSCode : vexlar::zentrolaProXCode);
    return replyJson (okReply());
}

EMSCRIPTEN_KEEPALIVE void omro_reset_map()
{
    model().resetCurrentMap();
}

// Every mode's undo history forgotten and the maps taken as unchanged: maps restored from an earlier visit
// come back without steps that would lead back to the factory maps.
EMSCRIPTEN_KEEPALIVE void omro_forget_history()
{
    model().clearHistory();
}

// Gives 1 when the model undid a step and 0 when it did not. The reply carries no new state, so
// the page reads the controls and omro_state again.
EMSCRIPTEN_KEEPALIVE int omro_undo()
{
    return model().undo() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int omro_redo()
{
    return model().redo() ? 1 : 0;
}

// Loads as the editor's Load File does, from the bytes put into a file of the given name; a refusal
// carries the file's name, the reason and the model's text, as omro-cli gives them.
EMSCRIPTEN_KEEPALIVE const char* omro_load (const char* name, const juce::uint8* data, int size)
{
    // The name as given goes into the messages, while an empty one is replaced for the file
    // itself, which cannot do without a name.
    const auto shownName = juce::String::fromUTF8 (name);
    const PageFile page (filesFolder, shownName.isEmpty() ? "mapping.omro" : shownName, data, (size_t) size);
    const auto loaded = model().loadMapping (page.file);
    // The reason is worked out from the same file, so page must stay in scope until after this
    // line.
    const auto reason = loaded.failed() ? explainUnloadableMapping (page.file) : juce::String();

    if (loaded.failed())
        return replyJson (failureReply (juce::Result::fail (shownName + ": " + reason + " (" + loaded.getErrorMessage() + ")")));

    // The mode is read after the load, because loading can switch the model to the mode of the
    // file's map.
    return replyJson (okReply ({ { "mode", modeKey (currentMode()) } }));
}

// The mode whose map a load of these bytes would replace, which need not be the mode shown: the question
// before a load is about that map. A refusal when the bytes would not load (the load then says why).
EMSCRIPTEN_KEEPALIVE const char* omro_file_mode (const char* name, const juce::uint8* data, int size)
{
    const auto shownName = juce::String::fromUTF8 (name);
    const PageFile page (filesFolder, shownName.isEmpty() ? "mapping.omro" : shownName, data, (size_t) size);
    // Asks only for the file's mode and loads nothing, so the page can put its question and still
    // leave the maps as they are.
    const auto mode = ZentrolaProX::readMappingFileMode (page.file);

    if (! mode.has_value())
        return replyJson (failureReply (juce::Result::fail (shownName + ": not a mapping this editor loads")));

    return replyJson (okReply ({ { "mode", modeKey ((int) *mode) }, { "modeName", modeDisplayName ((int) *mode) } }));
}

// Saves the current map as the editor's Save File does; the bytes follow in the reply's bytes.
EMSCRIPTEN_KEEPALIVE const char* omro_save()
{
    const auto file = filesFolder.getChildFile ("saved.omro");
    const auto saved = model().saveMapping (file);
    juce::MemoryBlock bytes;

    // Reading back is tried only after a successful save; after a failed one bytes stays empty and
    // the model's own error is what gets reported.
    if (saved.wasOk() && ! file.loadFileAsData (bytes))
        return replyJson (failureReply (juce::Result::fail ("The saved map could not be read back")));

    // The file is only a way to get the bytes out of saveMapping, so it goes as soon as they are
    // in memory.
    file.deleteFile();
    // Called after a failed save too, with an empty block, so the page must check the JSON reply
    // before it uses the bytes.
    replyBytes (std::move (bytes));
    return replyJson (saved.wasOk() ? okReply() : failureReply (saved));
}

// Lists the controls in id order from 1, so the control with id n is at index n - 1 of the array.
EMSCRIPTEN_KEEPALIVE const char* omro_controls()
{
    juce::Array<juce::var> controls;

    for (int id = 1; id <= numControls; ++id)
        controls.add (controlJson (id));

    return replyJson (controls);
}

// An unknown id gives an empty value rather than a failure reply, so the page must test for that
// before reading properties.
EMSCRIPTEN_KEEPALIVE const char* omro_control (int id)
{
    return replyJson (recordIndex (id) < 0 ? juce::var() : controlJson (id));
}

// What the editor's boxes would list for one control in the current mode. An unknown id gets an
// empty value, as in omro_control.
EMSCRIPTEN_KEEPALIVE const char* omro_choices (int id)
{
    if (recordIndex (id) < 0)
        return replyJson ({});

    const auto mode = currentMode();
    const auto kind = kindOfControl (id);
    juce::Array<juce::var> types, channels, values;

    // In a HUI mode types and channels stay empty arrays, in step with hasTypeAndChannel being
    // false, while the values are still listed.
    if (! isHuiMode (mode))
    {
        // The label's index depends on the control: a button uses i itself, while other controls
        // use 2 * i + 1, so their i of 0 and 1 pick names 1 and 3.
        for (int i = 0; i < messageTypeCount (kind); ++i)
        {
            auto object = std::make_unique<juce::DynamicObject>();
            object->setProperty ("type", messageTypeForIndex (kind, i));
            object->setProperty ("name", typeText (messageTypeForIndex (kind, i)));
            // The Msg Type box's own word for it, as the editor lists it: "Note", "CC", "Program", "Pitch".
            object->setProperty ("label", messageTypeName (isButtonControl (id) ? i : 2 * i + 1));
            types.add (juce::var (object.release()));
        }

        for (int channel = 1; channel <= 16; ++channel)
            channels.add (channel);
    }

    for (int i = 0; i < messageChoiceCount (mode, kind); ++i)
    {
        auto object = std::make_unique<juce::DynamicObject>();
        object->setProperty ("value", messageChoiceValue (mode, kind, i));
        // The labels depend on the type the control has now, so after a change of type the page
        // must ask for the choices again.
        object->setProperty ("label", messageChoiceLabel (mode, kind, i, tableType (mode, id)));
        values.add (juce::var (object.release()));
    }

    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty ("types", types);
    object->setProperty ("channels", channels);
    object->setProperty ("values", values);
    return replyJson (juce::var (object.release()));
}

// A change as the editor's boxes make it: type, channel and value (-1 for one left as it is), each
// through the control's binding, in that order. One call is one undoable step, however many parts it
// changes: one Undo takes back what the page asked for at once.
EMSCRIPTEN_KEEPALIVE const char* omro_set_control (int id, int type, int channel, int value)
{
    const auto checked = checkChange (id, type, channel, value);

    if (checked.failed())
        return replyJson (failureReply (checked));

    auto binding = bindingOf (id);

    model().recordChange ([&]
    {
        if (type >= 0)      binding.setType (type);
        if (channel >= 0)   binding.setChannel (channel);
        if (value >= 0)     binding.setValue (value);
    });

    return replyJson (okReply ({ { "control", controlJson (id) } }));
}

// Touch-to-find: the controls of the current map that send what a touch on the surface sent and that the
// current product's picture shows, in id order; the first is the one the touch selects.
EMSCRIPTEN_KEEPALIVE const char* omro_touched_controls (const juce::uint8* data, int size)
{
    juce::Array<juce::var> ids;
    // A MidiMessage needs at least one byte, so empty input is stopped before it is built. Input
    // that yields no touched message gives an empty array, not a failure.
    const auto touched = size > 0 ? touchedMessage (juce::MidiMessage (data, size)) : std::nullopt;

    if (touched.has_value())
    {
        const auto onXs = model().getProductCode() == vexlar::zentrolaProXSCode;

        // A control without a place on the surface is left out. With the X every placed control
        // counts; with the XS only those marked as being on both models do.
        for (auto id : controlsSending (currentMode(), model().getCurrentMap(), *touched))
            if (const auto* place = findControlPlace (id); place != nullptr && (! onXs || place->models == SurfaceModels::xAndXs))
                ids.add (id);
    }

    return replyJson (ids);
}

// Groups the controls of the current map that send the same message, judged for the current
// product, so the result can change with omro_set_product as well as with an edit.
EMSCRIPTEN_KEEPALIVE const char* omro_shared_messages()
{
    juce::Array<juce::var> groups;

    for (const auto& shared : findSharedMessages (currentMode(), model().getCurrentMap(), model().getProductCode()))
    {
        auto message = std::make_unique<juce::DynamicObject>();
        message->setProperty ("type", shared.message.type);
        message->setProperty ("channel", shared.message.channel);
        message->setProperty ("value", shared.message.value);

        juce::Array<juce::var> ids;

        for (auto id : shared.ids)
            ids.add (id);

        auto group = std::make_unique<juce::DynamicObject>();
        group->setProperty ("message", juce::var (message.release()));
        group->setProperty ("description", shared.description);
        group->setProperty ("ids", ids);
        groups.add (juce::var (group.release()));
    }

    return replyJson (groups);
}

// The whole layout for both products at once; the page uses each place's "models" to leave out
// what the XS lacks, so a change of product needs no new call.
EMSCRIPTEN_KEEPALIVE const char* omro_geometry()
{
    juce::Array<juce::var> places;

    for (auto section : { SurfaceSection::mixer, SurfaceSection::control })
        for (const auto& place : controlPlacesIn (section))
            places.add (placeJson (place));

    // The places were gathered section by section, so they are put in id order here to make the
    // array independent of the section a control is in.
    std::sort (places.begin(), places.end(), [] (const juce::var& a, const juce::var& b) { return (int) a["id"] < (int) b["id"]; });

    auto sections = std::make_unique<juce::DynamicObject>();
    sections->setProperty ("mixer", boxJson (sectionBounds (SurfaceSection::mixer)));
    sections->setProperty ("control", boxJson (sectionBounds (SurfaceSection::control)));

    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty ("sections", juce::var (sections.release()));
    object->setProperty ("places", places);
    return replyJson (juce::var (object.release()));
}

// The messages Send Data sends, in order, each with the pause the desktop takes after it.
EMSCRIPTEN_KEEPALIVE const char* omro_transfer()
{
    std::vector<TransferMessage> transfer;
    // The list is used only if building succeeded; otherwise the page gets the reason and no
    // messages at all, never part of a transfer.
    const auto built = buildCurrentTransfer (model(), transfer);

    if (built.failed())
        return replyJson (failureReply (built));

    juce::Array<juce::var> messages;

    for (const auto& item : transfer)
    {
        // Each entry is a pair of the message's raw bytes and a pause in milliseconds, which is 0
        // for a message that is not paced. Nothing is sent or waited for here: the page has to
        // send the entries in order and keep the pauses.
        juce::Array<juce::var> pair;
        pair.add (byteArray (item.message.getRawData(), (size_t) item.message.getRawDataSize()));
        pair.add (item.paced ? pacedMessagePauseMs : 0.0);
        messages.add (pair);
    }

    return replyJson (okReply ({ { "messages", messages } }));
}

} // extern "C"
