#pragma once

#include "device/MidiPorts.h"

namespace omro::web
{

// The page's Web MIDI port of one name, as input and output, for the code that reaches MIDI through
// MidiPorts (the upload and the reset after it). What goes out is handed to the page's send callback with
// the time it was sent at, and is lost without a word when the port has gone (the page says so when asked); what comes in the page queues in JavaScript, since the module cannot be entered
// while the upload is suspended, and deliverQueued hands it to the open input on the module's side.
class PageMidiPorts final : public MidiPorts
{
public:
    explicit PageMidiPorts (const juce::String& portName);
    ~PageMidiPorts() override;

    // The port while the page has it; none once it went away (the page saw it disconnected, or a send
    // to it failed since the last time it was asked).
    juce::StringArray getOutputNames() override;
    juce::StringArray getInputNames() override;
    std::unique_ptr<MidiOutputPort> openOutput (int index) override;
    std::unique_ptr<MidiInputPort> openInput (int index, juce::MidiInputCallback& callback) override;

    // Takes every message the page has queued, in order: to the started input, or else nowhere.
    void deliverQueued();

private:
    class Output;
    class Input;

    const juce::String portName;
    juce::MidiInputCallback* startedCallback = nullptr;

    JUCE_DECLARE_NON_COPYABLE (PageMidiPorts)
};

} // namespace omro::web
