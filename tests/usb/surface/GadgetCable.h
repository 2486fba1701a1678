#pragma once

#include <mutex>
#include <string>
#include <vector>

#include <alsa/asoundlib.h>

namespace omro::usb
{

// CLOCK_MONOTONIC in microseconds: the far side's one clock, for its log and the messages' arrivals.
long long monotonicUs();

// The device's end of the USB cable: a gadget made through configfs with a MIDI function, bound to a
// UDC of the dummy controller (plugged in) or not, and the sequencer port of the gadget's own sound card,
// which carries what the computer sends and takes what the device answers. The port, not the card's raw
// MIDI device: a raw MIDI device opens for one reader only, and a browser on this machine subscribes to
// every port it lists, the gadget's own among them; refused, chromium's Web MIDI lost track of which of
// its ports was which and carried nothing to or from the surface's.
class GadgetCable
{
public:
    // gadgetFolder: /sys/kernel/config/usb_gadget/NAME, made with everything but its UDC; cardId: the
    // id given to its MIDI function, which names the gadget's sound card.
    GadgetCable (std::string gadgetFolder, std::string udc, std::string cardId);
    ~GadgetCable();

    // Writes the product string and, as the device in its upgrade mode is its bootloader's USB device with a
    // product id of its own, the product id (the gadget's own, or that + 0x1000); binds the gadget and subscribes to its port both ways before anything
    // can be sent (the function drops what arrives while its raw MIDI device, which the subscription
    // opens, is not open). Empty on success.
    std::string plug (const std::string& product, bool bootloader);
    void unplug();

    bool isPlugged() const;
    int readableFd() const;

    // Reads the bytes of one message or part of one that has arrived; 0 when nothing, -1 when unplugged.
    // arrivalUs: when the kernel handed the message to the far side, on CLOCK_MONOTONIC in microseconds,
    // whenever this process came to read it.
    long read (unsigned char* buffer, size_t size, long long& arrivalUs);
    // How many times since the last call the kernel had to drop messages for the far side, its input
    // being full: a device on a cable loses nothing, so any is the rig's own fault.
    int takeOverruns();
    // Writes every byte, waiting while the device's buffer is full; false when it has gone.
    bool write (const unsigned char* data, size_t size);

private:
    const std::string folder, udc, cardId;
    std::string surfaceProductId;          // as the gadget was made, "0x0120" or so
    mutable std::mutex lock;
    snd_seq_t* seq = nullptr;
    snd_midi_event_t* encoder = nullptr;
    snd_midi_event_t* decoder = nullptr;
    int ownPort = -1, gadgetClient = -1, fd = -1, clock = -1;
    long long clockOffsetUs = 0;            // CLOCK_MONOTONIC minus the clock queue's real time
    long long pendingArrivalUs = 0;
    int overruns = 0;
    bool bound = false;
    std::vector<unsigned char> pending;     // the rest of a System Exclusive part larger than a read

    void closeSequencer();
    bool subscribe (int client);
    long long arrivalOf (const snd_seq_event_t& event);
};

} // namespace omro::usb
