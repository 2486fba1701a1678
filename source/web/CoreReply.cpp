/*
 * Builds the JSON replies and keeps the last text and the last bytes in two file-level buffers,
 * which outlive the call that filled them so that the wrapper can still read them. The buffers are
 * independent: a JSON reply leaves earlier bytes in place.
 */
#include "web/CoreReply.h"
#include <emscripten/emscripten.h>

namespace omro::web
{

namespace
{
    juce::String text;
    juce::MemoryBlock bytes;
}

juce::var okReply (juce::NamedValueSet properties)
{
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty ("ok", true);

    for (const auto& property : properties)
        object->setProperty (property.name, property.value);

    return juce::var (object.release());
}

juce::var failureReply (const juce::Result& result)
{
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty ("ok", false);
    object->setProperty ("error", result.getErrorMessage());
    return juce::var (object.release());
}

const char* replyJson (const juce::var& value)
{
    text = juce::JSON::toString (value, true);
    // The pointer leads into the string's own storage, so a local string here would leave the
    // caller with a dangling one.
    return text.toRawUTF8();
}

const juce::uint8* replyBytes (juce::MemoryBlock newBytes)
{
    bytes = std::move (newBytes);
    return static_cast<const juce::uint8*> (bytes.getData());
}

int replySize()
{
    return (int) bytes.getSize();
}

juce::var byteArray (const void* data, size_t size)
{
    juce::Array<juce::var> array;
    auto* raw = static_cast<const juce::uint8*> (data);

    // Widening to int keeps a byte a JSON number from 0 to 255: 0xF0 becomes 240.
    for (size_t i = 0; i < size; ++i)
        array.add ((int) raw[i]);

    return array;
}

} // namespace omro::web

// The bytes of the last reply that carried any, for the wrapper to copy out.
extern "C" EMSCRIPTEN_KEEPALIVE const void* omro_reply_bytes()
{
    return omro::web::bytes.getData();
}

extern "C" EMSCRIPTEN_KEEPALIVE int omro_reply_size()
{
    return omro::web::replySize();
}
