#pragma once

#include <mutex>
#include <string>

namespace omro::usb
{

// The device's end of the USB cable: a gadget made through configfs with a MIDI function, bound to a
// UDC of the dummy controller (plugged in) or not, and the raw MIDI device of the gadget's own sound card,
// which carries what the computer sends and takes what the device answers.
class GadgetCable
{
public:
    // gadgetFolder: /sys/kernel/config/usb_gadget/NAME, made with everything but its UDC; cardId: the
    // id given to its MIDI function, which names the gadget's sound card.
    GadgetCable (std::string gadgetFolder, std::string udc, std::string cardId);
    ~GadgetCable();

    // Writes the product string, binds the gadget and opens its raw MIDI device before anything can be
    // sent (the function drops what arrives while the device is not open). Empty on success.
    std::string plug (const std::string& product);
    void unplug();

    bool isPlugged() const;
    int readableFd() const;

    // Reads what has arrived; 0 when nothing, -1 when the device has gone.
    long read (unsigned char* buffer, size_t size);
    // Writes every byte, waiting while the device's buffer is full; false when it has gone.
    bool write (const unsigned char* data, size_t size);

private:
    const std::string folder, udc, cardId;
    mutable std::mutex lock;
    int fd = -1;
    bool bound = false;
};

} // namespace omro::usb
