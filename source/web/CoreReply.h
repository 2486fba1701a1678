#pragma once

#include <juce_core/juce_core.h>

namespace omro::web
{

// What the module's exported functions hand back to the JavaScript wrapper: a JSON text or a block of
// bytes, kept here until the next reply so that the wrapper can copy it out.

// { "ok": true } and the properties given.
juce::var okReply (juce::NamedValueSet properties = {});

// { "ok": false, "error": the result's sentence }.
juce::var failureReply (const juce::Result& result);

// The value as compact JSON, valid until the next reply.
const char* replyJson (const juce::var& value);

// The bytes, valid until the next reply; their size is replySize().
const juce::uint8* replyBytes (juce::MemoryBlock bytes);
int replySize();

// Bytes as a JSON array of numbers.
juce::var byteArray (const void* data, size_t size);

} // namespace omro::web
