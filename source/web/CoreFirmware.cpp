// The page's products, ports and firmware: identification from a port name, the image checks and the
// upload, which runs the desktop's MidiInputHandler unchanged over the page's Web MIDI port. Its waits
// poll with emscripten_sleep (Asyncify), which gives the page's event loop the time in which Web MIDI
// delivers the device's answers; the page queues them, and each poll hands them on.
#include "web/CoreReply.h"
#include "web/PageFile.h"
#include "web/PageMidiPorts.h"
#include "firmware/FirmwareCatalogue.h"
#include "firmware/MidiInputHandler.h"
#include "firmware/ProductCatalogue.h"
#include "firmware/UpgradePorts.h"
#include "firmware/ConnectChoice.h"
#include "firmware/WizardTexts.h"
#include "model/ZentrolaProX.h"
#include <emscripten/emscripten.h>

EM_JS (void, omro_page_progress, (int value, int total), {
    Module["omroPage"].progress(value, total);
});

EM_JS (void, omro_page_status, (const char* text), {
    Module["omroPage"].status(UTF8ToString(text));
});

EM_JS (int, omro_page_stop_requested, (), {
    return Module["omroPage"].stopRequested ? 1 : 0;
});

namespace omro::web
{

namespace
{
    const juce::File firmwareFolder ("/omro/firmware");

    // The page's owner of an upload: progress and status go to its callbacks; its stop ends the upload.
    class PageUploadOwner final : public vexlar::UploadOwner
    {
    public:
        explicit PageUploadOwner (vexlar::ProductCode c) : code (c) {}

        vexlar::ProductCode getProductCode() const override     { return code; }
        void setUploadProgress (int value, int total) override  { omro_page_progress (value, total); }
        void setStatusText (const juce::String& text) override  { omro_page_status (text.toRawUTF8()); }
        bool shouldStopUpload() override                        { return omro_page_stop_requested() != 0; }

    private:
        const vexlar::ProductCode code;
    };

    // As omro-cli upgrade and the wizard check a local file: its name fits the product, then its size.
    juce::Result checkImage (vexlar::MidiInputHandler& handler, const juce::String& fileName, const juce::File& file)
    {
        const auto code = handler.getProductCode();

        if (! vexlar::isMatchingFirmwareFile (code, fileName.toLowerCase()))
            return juce::Result::fail (vexlar::notMatchingFirmwareText (code, fileName));

        handler.loadFirmware (file);
        return handler.checkImage (fileName);
    }
}

} // namespace omro::web

using namespace omro::web;

extern "C"
{

EMSCRIPTEN_KEEPALIVE const char* omro_identify (const char* portName)
{
    const auto code = vexlar::identifyProduct (juce::String::fromUTF8 (portName));
    return replyJson (okReply ({ { "code", code }, { "name", vexlar::productName (code) },
                                 { "identified", vexlar::isIdentified (code) } }));
}

// The surface model's code, or noProductCode.
EMSCRIPTEN_KEEPALIVE int omro_surface_model_of_port (const char* portName)
{
    return vexlar::surfaceModelOfPort (juce::String::fromUTF8 (portName));
}

EMSCRIPTEN_KEEPALIVE const char* omro_check_port_fits (const char* portName)
{
    const auto fits = vexlar::checkPortFitsSurfaceModel (juce::String::fromUTF8 (portName),
                                                         omro::ZentrolaProX::getInstance()->getProductCode());
    return replyJson (fits.wasOk() ? okReply() : failureReply (fits));
}

EMSCRIPTEN_KEEPALIVE int omro_is_upgrade_port_name (const char* portName)
{
    return vexlar::isUpgradePortName (juce::String::fromUTF8 (portName)) ? 1 : 0;
}

// What the wizard says, the desktop's own texts: titles, boxes and the five steps (online, as the page runs).
EMSCRIPTEN_KEEPALIVE const char* omro_wizard_texts()
{
    juce::Array<juce::var> steps;

    for (int step = 0; step < 5; ++step)
    {
        auto object = std::make_unique<juce::DynamicObject>();
        object->setProperty ("name", vexlar::wizardStepName (step, true));
        object->setProperty ("text", vexlar::wizardStepDescription (step, true));
        steps.add (juce::var (object.release()));
    }

    auto texts = std::make_unique<juce::DynamicObject>();
    const auto set = [&texts] (const char* key, const char* text) { texts->setProperty (key, juce::String::fromUTF8 (text)); };
    set ("title", vexlar::wizardTitle);
    set ("startWarningTitle", vexlar::startWarningTitle);
    set ("startWarning", vexlar::startWarning);
    set ("progressHeading", vexlar::progressHeadingText);
    set ("noteLabel", vexlar::noteLabelText);
    set ("note", vexlar::noteInstruction);
    set ("deviceChooserTitle", vexlar::deviceChooserTitle);
    set ("alreadyInUpgradeMode", vexlar::alreadyInUpgradeModeText);
    set ("notUpgradable", vexlar::notUpgradableText);
    set ("wrongUpgradePortTitle", vexlar::wrongUpgradePortTitle);
    set ("wrongUpgradePort", vexlar::wrongUpgradePortText);
    set ("portsNotOpenTitle", vexlar::portsNotOpenTitle);
    set ("portsNotOpen", vexlar::portsNotOpenText);
    set ("releaseChooserTitle", vexlar::releaseChooserTitle);
    set ("localFileChoice", vexlar::localFileChoiceText);
    set ("serverFailureAdvice", vexlar::serverFailureAdvice);
    set ("noMatchingFirmware", vexlar::noMatchingFirmwareText);
    set ("downloadFailedTitle", vexlar::downloadFailedTitle);
    set ("downloadFailed", vexlar::downloadFailedText);
    set ("imageRefusedTitle", vexlar::imageRefusedTitle);
    set ("downloadedImageName", vexlar::downloadedImageName);
    set ("uploadSucceededTitle", vexlar::uploadSucceededTitle);
    set ("uploadSucceeded", vexlar::uploadSucceededText);
    set ("uploadFailedTitle", vexlar::uploadFailedTitle);
    texts->setProperty ("portGoneAdvice", vexlar::portGoneAdvice());
    texts->setProperty ("steps", steps);
    return replyJson (juce::var (texts.release()));
}

// What Connect makes of the chosen port for the product the wizard was opened for: its kind, the product
// it is taken as, and for an unnamed device the question to ask first.
EMSCRIPTEN_KEEPALIVE const char* omro_connect_choice (const char* portName, int launcherCode)
{
    using Kind = vexlar::ConnectChoice::Kind;
    const auto name = juce::String::fromUTF8 (portName);
    const auto choice = vexlar::readConnectChoice (name, launcherCode, false);
    const char* kind = choice.kind == Kind::identified ? "identified"
                     : choice.kind == Kind::unnamedDevice ? "unnamed-device"
                     : choice.kind == Kind::inUpgradeMode ? "in-upgrade-mode" : "not-upgradable";

    juce::NamedValueSet reply { { "kind", kind }, { "product", choice.product },
                                { "productName", vexlar::productName (choice.product) } };

    if (choice.kind == Kind::unnamedDevice)
        reply.set ("question", vexlar::unnamedDeviceQuestion (name, choice.product));

    return replyJson (okReply (reply));
}

EMSCRIPTEN_KEEPALIVE const char* omro_check_image (int code, const char* fileName, const juce::uint8* data, int size)
{
    const auto name = juce::String::fromUTF8 (fileName);
    const PageFile image (firmwareFolder, name, data, (size_t) size);
    PageUploadOwner owner (code);
    vexlar::MidiInputHandler handler (owner);
    const auto checked = checkImage (handler, name, image.file);
    return replyJson (checked.wasOk() ? okReply() : failureReply (checked));
}

// Where the page fetches the product's firmware catalogue: the server's base URL and the catalogue's name.
EMSCRIPTEN_KEEPALIVE const char* omro_catalogue_url (int code)
{
    return replyJson (vexlar::firmwareServerBaseUrl() + vexlar::catalogueFileFor (code));
}

// The catalogue's answer as the page's fetch got it (completed 0: none came), read as the desktop's wizard
// reads it: the product's releases, each with the release chooser's text and its download address (empty
// for a path that is not a safe one), or the desktop's sentence for a server without a list or unavailable.
EMSCRIPTEN_KEEPALIVE const char* omro_firmware_releases (int code, int completed, int statusCode,
                                                         const juce::uint8* data, int size)
{
    juce::ValueTree releases ("firmwares");
    auto read = vexlar::checkCatalogueStatus (code, completed != 0, statusCode);

    if (read.wasOk())
        read = vexlar::parseFirmwareList (data, (size_t) juce::jmax (0, size), code, releases);

    if (read.failed())
        return replyJson (failureReply (read));

    juce::Array<juce::var> list;

    for (int i = 0; i < releases.getNumChildren(); ++i)
    {
        const auto release = releases.getChild (i);
        auto object = std::make_unique<juce::DynamicObject>();
        object->setProperty ("label", release.getProperty ("name").toString() + " v" + release.getProperty ("version").toString());
        object->setProperty ("url", vexlar::firmwareUrlForRelease (releases, i).toString (false));
        list.add (juce::var (object.release()));
    }

    return replyJson (okReply ({ { "releases", list } }));
}

// The enter-upgrade requests for the product, as the desktop sends them to the running device's port.
EMSCRIPTEN_KEEPALIVE const char* omro_upgrade_requests (int code)
{
    juce::Array<juce::var> messages;

    class Recorder final : public omro::MidiOutputPort
    {
    public:
        explicit Recorder (juce::Array<juce::var>& m) : messages (m) {}
        juce::String getName() const override { return "requests"; }
        void sendMessageNow (const juce::MidiMessage& message) override
        {
            messages.add (byteArray (message.getRawData(), (size_t) message.getRawDataSize()));
        }
        void sendBlockOfMessagesNow (const juce::MidiBuffer&) override {}

    private:
        juce::Array<juce::var>& messages;
    };

    Recorder recorder (messages);
    vexlar::sendUpgradeRequests (recorder, code);
    return replyJson (messages);
}

// The upload, then the reset to the upgrade port, as omro-cli upgrade runs them once the device is in
// upgrade mode. The image is checked first and nothing is sent when it is refused. pollMilliseconds 0
// keeps the product's waits. Called through the wrapper's async ccall: it suspends in every poll.
EMSCRIPTEN_KEEPALIVE const char* omro_upload (int code, const char* portName, const char* fileName,
                                              const juce::uint8* data, int size, int pollMilliseconds)
{
    const auto port = juce::String::fromUTF8 (portName);
    const auto name = juce::String::fromUTF8 (fileName);
    const PageFile image (firmwareFolder, name, data, (size_t) size);

    PageMidiPorts ports (port);
    const omro::ScopedMidiPorts inPlace (ports);

    vexlar::UploadOptions options;

    if (pollMilliseconds > 0)
        options.pollMilliseconds = pollMilliseconds;

    options.poll = [&ports] (int milliseconds)
    {
        emscripten_sleep ((unsigned int) milliseconds);
        ports.deliverQueued();
    };

    PageUploadOwner owner (code);
    vexlar::MidiInputHandler handler (owner, options);
    const auto checked = checkImage (handler, name, image.file);

    if (checked.failed())
        return replyJson (failureReply (checked));

    // What arrived before the upload answers nothing of it.
    ports.deliverQueued();
    handler.openPorts (port);

    if (! handler.portsOpen())
    {
        handler.closePorts();
        vexlar::sendResetToUpgradePorts();
        return replyJson (failureReply (juce::Result::fail ("Could not open the selected MIDI input device: " + port)));
    }

    const auto result = handler.uploadFirmware();
    handler.closePorts();

    // As the desktop does after every upload: a device left in upgrade mode is told to reset.
    vexlar::sendResetToUpgradePorts();

    auto reply = result.wasOk() ? okReply() : failureReply (result);

    if (result.failed() && handler.didPortGoAway())
        reply.getDynamicObject()->setProperty ("portGone", true);

    return replyJson (reply);
}

} // extern "C"
