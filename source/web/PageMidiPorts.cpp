/*
 * Carries MIDI between the page's JavaScript and code written against MidiPorts, for a single
 * named port. Outgoing messages are copied to the page as they are sent, while incoming ones stay
 * in the page's queue until deliverQueued pulls them across and passes them to startedCallback,
 * the state that the inputs share. An input must therefore be started before the pull that should
 * reach it.
 */
#include "web/PageMidiPorts.h"
#include <emscripten/emscripten.h>

// The page's side (omro-core-api.js): its send callback, and the queue of what its input received.
EM_JS (void, omro_page_send, (const void* data, int size, double timestamp), {
    Module["omroPage"].send(HEAPU8.slice(data, data + size), timestamp);
});

EM_JS (int, omro_page_port_present, (), {
    return Module["omroPage"].present() ? 1 : 0;
});

EM_JS (int, omro_page_next_size, (), {
    return Module["omroPage"].nextSize();
});

// Writes the whole message with no length check, so the buffer must hold the size
// omro_page_next_size just gave.
EM_JS (void, omro_page_take, (void* buffer), {
    HEAPU8.set(Module["omroPage"].take(), buffer);
});

namespace omro::web
{

class PageMidiPorts::Output final : public MidiOutputPort
{
public:
    explicit Output (const juce::String& n) : name (n) {}

    juce::String getName() const override           { return name; }

    void sendMessageNow (const juce::MidiMessage& message) override
    {
        omro_page_send (message.getRawData(), message.getRawDataSize(), juce::Time::getMillisecondCounterHiRes());
    }

    void sendBlockOfMessagesNow (const juce::MidiBuffer& buffer) override
    {
        for (const auto metadata : buffer)
            sendMessageNow (metadata.getMessage());
    }

private:
    const juce::String name;
};

class PageMidiPorts::Input final : public MidiInputPort
{
public:
    Input (PageMidiPorts& p, juce::MidiInputCallback& c) : ports (p), callback (c) {}
    ~Input() override                               { stop(); }

    juce::String getName() const override           { return ports.portName; }
    void start() override                           { ports.startedCallback = &callback; }

    void stop() override
    {
        // Another input may have started since; stopping or destroying this one must not cut off
        // its callback.
        if (ports.startedCallback == &callback)
            ports.startedCallback = nullptr;
    }

private:
    PageMidiPorts& ports;
    juce::MidiInputCallback& callback;
};

PageMidiPorts::PageMidiPorts (const juce::String& name) : portName (name) {}

PageMidiPorts::~PageMidiPorts() = default;

juce::StringArray PageMidiPorts::getOutputNames()
{
    return omro_page_port_present() != 0 ? juce::StringArray (portName) : juce::StringArray();
}

juce::StringArray PageMidiPorts::getInputNames()
{
    return getOutputNames();
}

std::unique_ptr<MidiOutputPort> PageMidiPorts::openOutput (int index)
{
    // The name list has at most one entry, so 0 is the sole valid index; presence is not checked
    // again here.
    return index == 0 ? std::make_unique<Output> (portName) : nullptr;
}

std::unique_ptr<MidiInputPort> PageMidiPorts::openInput (int index, juce::MidiInputCallback& callback)
{
    return index == 0 ? std::make_unique<Input> (*this, callback) : nullptr;
}

void PageMidiPorts::deliverQueued()
{
    // A negative size ends the loop; a message of 0 bytes is taken but not passed on.
    for (auto size = omro_page_next_size(); size >= 0; size = omro_page_next_size())
    {
        juce::HeapBlock<juce::uint8> data ((size_t) juce::jmax (1, size));
        omro_page_take (data.get());

        // The callback's time is in seconds: a counter of 2500 ms becomes 2.5.
        if (startedCallback != nullptr && size > 0)
            startedCallback->handleIncomingMidiMessage (nullptr, juce::MidiMessage (data.get(), size,
                                                                                   juce::Time::getMillisecondCounterHiRes() / 1000.0));
    }
}

} // namespace omro::web
