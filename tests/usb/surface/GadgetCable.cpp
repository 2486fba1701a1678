#include "GadgetCable.h"
#include <cerrno>
#include <chrono>
#include <algorithm>
#include <climits>
#include <cstring>
#include <poll.h>
#include <fcntl.h>
#include <fstream>
#include <thread>
#include <time.h>
#include <utility>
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

    // The sequencer client of card CARD (its MIDI device's), or -1 while there is none.
    int clientOfCard (snd_seq_t* seq, int card)
    {
        snd_seq_client_info_t* info;
        snd_seq_client_info_alloca (&info);
        snd_seq_client_info_set_client (info, -1);

        while (snd_seq_query_next_client (seq, info) == 0)
            if (snd_seq_client_info_get_card (info) == card)
                return snd_seq_client_info_get_client (info);

        return -1;
    }

    long long microseconds (const snd_seq_real_time_t& t)
    {
        return (long long) t.tv_sec * 1000000 + t.tv_nsec / 1000;
    }
}

long long monotonicUs()
{
    timespec t {};
    clock_gettime (CLOCK_MONOTONIC, &t);
    return (long long) t.tv_sec * 1000000 + t.tv_nsec / 1000;
}

GadgetCable::GadgetCable (std::string gadgetFolder, std::string udcName, std::string id)
    : folder (std::move (gadgetFolder)), udc (std::move (udcName)), cardId (std::move (id))
{
}

GadgetCable::~GadgetCable()
{
    unplug();
    closeSequencer();
}

std::string GadgetCable::plug (const std::string& product, bool bootloader)
{
    std::lock_guard<std::mutex> guard (lock);

    if (bound)
        return "already plugged in";

    // A browser takes a device of the same USB ids back as the same ports, under their old names.
    if (surfaceProductId.empty())
    {
        std::ifstream in (folder + "/idProduct");
        in >> surfaceProductId;
    }

    const auto productId = std::stoi (surfaceProductId, nullptr, 16) + (bootloader ? 0x1000 : 0);

    if (! writeFile (folder + "/idProduct", std::to_string (productId)))
        return "cannot write the product id under " + folder;

    if (seq == nullptr)
    {
        if (snd_seq_open (&seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) != 0)
            return "cannot open the sequencer";

        snd_seq_set_client_name (seq, "omro-usb-surface");
        // Only its owner connects it: without the subscription capabilities no program under test lists
        // it, as no computer has such a port.
        ownPort = snd_seq_create_simple_port (seq, "far side",
                                              SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_NO_EXPORT,
                                              SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
        // A System Exclusive message of the upload is 530 bytes and more; the decoder takes whole events.
        snd_midi_event_new (4096, &encoder);
        snd_midi_event_new (4096, &decoder);
        snd_midi_event_no_status (decoder, 1);
        pollfd pfd {};
        snd_seq_poll_descriptors (seq, &pfd, 1, POLLIN);
        fd = pfd.fd;
        // The kernel keeps 200 events for a client unless asked for more, and an upload's block is 530 of
        // them in a burst: while a browser keeps the machine busy the far side comes to read late.
        const auto pooled = snd_seq_set_client_pool_input (seq, 2000);
        // A queue of its own, only for its clock: the kernel stamps each event with it as it hands it over.
        clock = snd_seq_alloc_named_queue (seq, "far side clock");
        const auto started = clock >= 0 ? snd_seq_start_queue (seq, clock, nullptr) : -1;
        snd_seq_drain_output (seq);

        if (ownPort < 0 || encoder == nullptr || decoder == nullptr || pooled != 0 || started < 0)
        {
            closeSequencer();
            return "cannot make the far side's sequencer port";
        }
    }

    if (! writeFile (folder + "/strings/0x409/product", product))
        return "cannot write the product string under " + folder;

    if (! writeFile (folder + "/UDC", udc))
        return "cannot bind " + folder + " to " + udc;

    bound = true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (10);

    while (std::chrono::steady_clock::now() < end)
    {
        const auto card = cardNumber (cardId);
        const auto client = card >= 0 ? clientOfCard (seq, card) : -1;

        if (client >= 0 && subscribe (client))
        {
            if (snd_seq_connect_to (seq, ownPort, client, 0) != 0)
                return "cannot subscribe to the gadget's port (card " + cardId + ")";

            gadgetClient = client;
            snd_midi_event_reset_encode (encoder);
            snd_midi_event_reset_decode (decoder);
            return {};
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }

    return "the gadget's sequencer port (card " + cardId + ") was not there within 10 s";
}

bool GadgetCable::subscribe (int client)
{
    // The clock queue's real time against CLOCK_MONOTONIC, taken anew with each plug.
    snd_seq_queue_status_t* status;
    snd_seq_queue_status_alloca (&status);
    const auto before = monotonicUs();

    if (snd_seq_get_queue_status (seq, clock, status) != 0)
        return false;

    const auto after = monotonicUs();
    clockOffsetUs = (before + after) / 2 - microseconds (*snd_seq_queue_status_get_real_time (status));

    snd_seq_port_subscribe_t* subscription;
    snd_seq_port_subscribe_alloca (&subscription);
    const snd_seq_addr_t sender { (unsigned char) client, 0 };
    const snd_seq_addr_t dest { (unsigned char) snd_seq_client_id (seq), (unsigned char) ownPort };
    snd_seq_port_subscribe_set_sender (subscription, &sender);
    snd_seq_port_subscribe_set_dest (subscription, &dest);
    snd_seq_port_subscribe_set_queue (subscription, clock);
    snd_seq_port_subscribe_set_time_update (subscription, 1);
    snd_seq_port_subscribe_set_time_real (subscription, 1);
    return snd_seq_subscribe_port (seq, subscription) == 0;
}

long long GadgetCable::arrivalOf (const snd_seq_event_t& event)
{
    if ((event.flags & SND_SEQ_TIME_STAMP_MASK) == SND_SEQ_TIME_STAMP_REAL)
        return microseconds (event.time.time) + clockOffsetUs;

    return monotonicUs();
}

int GadgetCable::takeOverruns()
{
    std::lock_guard<std::mutex> guard (lock);
    return std::exchange (overruns, 0);
}

void GadgetCable::unplug()
{
    std::lock_guard<std::mutex> guard (lock);

    // Its subscriptions go with the gadget's card, and what had arrived for the far side with them.
    if (seq != nullptr)
    {
        snd_seq_event_t* event = nullptr;

        for (int got = 0; got >= 0 || got == -ENOSPC;)
            got = snd_seq_event_input (seq, &event);
    }

    gadgetClient = -1;
    pending.clear();

    if (bound)
        writeFile (folder + "/UDC", "\n");

    bound = false;
}

void GadgetCable::closeSequencer()
{
    if (encoder != nullptr)
        snd_midi_event_free (encoder);

    if (decoder != nullptr)
        snd_midi_event_free (decoder);

    if (seq != nullptr)
        snd_seq_close (seq);

    encoder = decoder = nullptr;
    seq = nullptr;
    ownPort = gadgetClient = fd = clock = -1;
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

long GadgetCable::read (unsigned char* buffer, size_t size, long long& arrivalUs)
{
    std::lock_guard<std::mutex> guard (lock);

    if (seq == nullptr || gadgetClient < 0)
        return -1;

    if (! pending.empty())
    {
        arrivalUs = pendingArrivalUs;
        const auto n = std::min (size, pending.size());
        std::memcpy (buffer, pending.data(), n);
        pending.erase (pending.begin(), pending.begin() + (long) n);
        return (long) n;
    }

    for (;;)
    {
        snd_seq_event_t* event = nullptr;
        const auto got = snd_seq_event_input (seq, &event);

        // Told once after the kernel dropped events for this client; the events after are still there.
        if (got == -ENOSPC)
        {
            ++overruns;
            continue;
        }

        if (got < 0 || event == nullptr)
            return 0;

        if (event->source.client != gadgetClient)
            continue;

        arrivalUs = arrivalOf (*event);

        if (event->type == SND_SEQ_EVENT_SYSEX)
        {
            const auto* bytes = static_cast<const unsigned char*> (event->data.ext.ptr);
            const auto n = std::min (size, (size_t) event->data.ext.len);
            std::memcpy (buffer, bytes, n);
            pending.assign (bytes + n, bytes + event->data.ext.len);
            pendingArrivalUs = arrivalUs;
            return (long) n;
        }

        const auto n = snd_midi_event_decode (decoder, buffer, (long) size, event);

        if (n > 0)
            return n;
    }
}

bool GadgetCable::write (const unsigned char* data, size_t size)
{
    std::lock_guard<std::mutex> guard (lock);

    if (seq == nullptr || gadgetClient < 0)
        return false;

    while (size > 0)
    {
        snd_seq_event_t event;
        snd_seq_ev_clear (&event);
        const auto used = snd_midi_event_encode (encoder, data, (long) size, &event);

        if (used <= 0)
            return false;

        data += used;
        size -= (size_t) used;

        if (event.type == SND_SEQ_EVENT_NONE)
            continue;

        snd_seq_ev_set_source (&event, ownPort);
        snd_seq_ev_set_subs (&event);
        snd_seq_ev_set_direct (&event);

        if (snd_seq_event_output_direct (seq, &event) < 0)
            return false;
    }

    return true;
}

} // namespace omro::usb
