#include "GadgetCable.h"
#include <cerrno>
#include <chrono>
#include <climits>
#include <fcntl.h>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace omro::usb
{

namespace
{
    bool writeFile (const std::string& path, const std::string& text)
    {
        std::ofstream out (path);
        out << text << std::flush;
        return out.good();
    }

    // The card number of the card with this id, from /proc/asound/ID -> cardN; -1 while there is none.
    int cardNumber (const std::string& cardId)
    {
        char target[PATH_MAX] = {};
        const auto length = readlink (("/proc/asound/" + cardId).c_str(), target, sizeof (target) - 1);

        if (length <= 4)
            return -1;

        return std::atoi (target + 4);
    }
}

GadgetCable::GadgetCable (std::string gadgetFolder, std::string udcName, std::string id)
    : folder (std::move (gadgetFolder)), udc (std::move (udcName)), cardId (std::move (id))
{
}

GadgetCable::~GadgetCable()
{
    unplug();
}

std::string GadgetCable::plug (const std::string& product)
{
    std::lock_guard<std::mutex> guard (lock);

    if (bound)
        return "already plugged in";

    if (! writeFile (folder + "/strings/0x409/product", product))
        return "cannot write the product string under " + folder;

    if (! writeFile (folder + "/UDC", udc))
        return "cannot bind " + folder + " to " + udc;

    bound = true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (10);

    while (std::chrono::steady_clock::now() < end)
    {
        const auto card = cardNumber (cardId);

        if (card >= 0)
        {
            const auto path = "/dev/snd/midiC" + std::to_string (card) + "D0";
            fd = ::open (path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);

            if (fd >= 0)
                return {};
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }

    return "the gadget's raw MIDI device (card " + cardId + ") did not open within 10 s";
}

void GadgetCable::unplug()
{
    std::lock_guard<std::mutex> guard (lock);

    if (fd >= 0)
        ::close (fd);

    fd = -1;

    if (bound)
        writeFile (folder + "/UDC", "\n");

    bound = false;
}

bool GadgetCable::isPlugged() const
{
    std::lock_guard<std::mutex> guard (lock);
    return bound;
}

int GadgetCable::readableFd() const
{
    std::lock_guard<std::mutex> guard (lock);
    return fd;
}

long GadgetCable::read (unsigned char* buffer, size_t size)
{
    std::lock_guard<std::mutex> guard (lock);

    if (fd < 0)
        return -1;

    const auto n = ::read (fd, buffer, size);

    if (n < 0)
        return errno == EAGAIN || errno == EINTR ? 0 : -1;

    return (long) n;
}

bool GadgetCable::write (const unsigned char* data, size_t size)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (2);

    while (size > 0)
    {
        {
            std::lock_guard<std::mutex> guard (lock);

            if (fd < 0)
                return false;

            const auto n = ::write (fd, data, size);

            if (n > 0)
            {
                data += n;
                size -= (size_t) n;
                continue;
            }

            if (n < 0 && errno != EAGAIN && errno != EINTR)
                return false;
        }

        if (std::chrono::steady_clock::now() > end)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    return true;
}

} // namespace omro::usb
