// The simulated bootloader as a module of its own for node (build-web/test/), so that the tests of the
// page's core run an upload against the device the desktop's tests use: what the core sends goes in with
// sim_send, what the bootloader answers comes out through the module's onAnswer.
#include "simulation/SimulatedBootloader.h"
#include "firmware/UpgradePorts.h"
#include <emscripten/emscripten.h>

EM_JS (void, sim_answer, (const void* data, int size), {
    Module["onAnswer"](HEAPU8.slice(data, data + size));
});

namespace juce
{
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    class AnswerForwarder final : public juce::MidiInputCallback
    {
    public:
        void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override
        {
            sim_answer (message.getRawData(), message.getRawDataSize());
        }
    };

    struct Simulation
    {
        omro::VirtualMidiPorts ports;
        std::unique_ptr<vexlar::SimulatedBootloader> bootloader;
        AnswerForwarder forwarder;
        std::unique_ptr<omro::MidiInputPort> input;
        std::unique_ptr<omro::MidiOutputPort> output;
    };

    Simulation* simulation = nullptr;
    juce::String reply;
}

extern "C"
{

// A bootloader already in upgrade mode for the product of the port name.
EMSCRIPTEN_KEEPALIVE void sim_create (const char* productPortName)
{
    juce::MessageManager::getInstance();
    delete simulation;
    simulation = new Simulation();
    simulation->bootloader = std::make_unique<vexlar::SimulatedBootloader> (juce::String::fromUTF8 (productPortName), true);
    simulation->ports.attach (*simulation->bootloader);
    simulation->input = omro::openInputByName (simulation->ports, vexlar::upgradePortName, simulation->forwarder);
    simulation->output = omro::openOutputByName (simulation->ports, vexlar::upgradePortName);
    simulation->input->start();
}

EMSCRIPTEN_KEEPALIVE void sim_send (const juce::uint8* data, int size)
{
    simulation->output->sendMessageNow (juce::MidiMessage (data, size));
}

// Runs what waits on the module's message queue (the bootloader's answers and their delivery), as the
// event loop of a program would; the harness calls it from node's event loop.
EMSCRIPTEN_KEEPALIVE void sim_dispatch()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {}
}

EMSCRIPTEN_KEEPALIVE void sim_set_fault (int phase, int fault, int blockNumber)
{
    simulation->bootloader->setFault ((vexlar::SimulatedBootloader::Phase) phase, (vexlar::SimulatedBootloader::Fault) fault, blockNumber);
}

EMSCRIPTEN_KEEPALIVE void sim_set_answer_delay (int milliseconds)
{
    simulation->bootloader->setAnswerDelay (milliseconds);
}

EMSCRIPTEN_KEEPALIVE int sim_image_equals (const juce::uint8* data, int size)
{
    return simulation->bootloader->imageEquals (juce::MemoryBlock (data, (size_t) size)) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int sim_in_upgrade_mode()
{
    return simulation->bootloader->isInUpgradeMode() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* sim_received()
{
    const auto received = simulation->bootloader->getReceived();
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty ("connects", received.connects);
    object->setProperty ("erases", received.erases);
    object->setProperty ("resets", received.resets);
    object->setProperty ("badFrames", received.badFrames);
    object->setProperty ("blocks", received.blockNumbers.size());
    reply = juce::JSON::toString (juce::var (object.release()), true);
    return reply.toRawUTF8();
}

} // extern "C"
