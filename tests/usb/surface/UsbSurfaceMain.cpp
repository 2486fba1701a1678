// The far side of the USB cable: the simulated ZentrolaPro X or XS with its bootloader (source/simulation)
// behind the raw MIDI device of a USB MIDI gadget, so that the computer's own USB MIDI driver meets it
// as it meets a surface. It records every message with its arrival time, touches controls on request,
// and when the simulated device enters or leaves its upgrade mode it unplugs the gadget and plugs it in
// again under the product string of the new mode, as the surface re-enumerates.
//
//   omro-usb-surface --gadget DIR --udc NAME --card-id ID --product NAME --log FILE
//                    [--image FILE] [--commands FIFO] [--ready FILE] [--do COMMAND]...
//
// Commands (from the FIFO, one a line, or --do): touch ID | unplug | plug | unplug-after N [MS]
// (unplug once N more messages have arrived, and plug in again MS ms later unless MS is -1) |
// never-return (after the enter-upgrade request the device stays away) | in-upgrade-mode (before it is
// plugged in: powered on in its upgrade mode, as a device whose upload was cut short) | quit.
#include "GadgetCable.h"
#include "MidiByteReader.h"
#include "device/MidiHex.h"
#include "firmware/UpgradePorts.h"
#include "simulation/SimulatedUpgradableSurface.h"
#include <atomic>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace
{
    std::atomic<bool> stopRequested { false };

    using omro::usb::monotonicUs;

    // One line per event, flushed at once: the rig reads it after the process is gone, or while it runs.
    class EventLog
    {
    public:
        explicit EventLog (const std::string& path) : file (std::fopen (path.c_str(), "w")) {}
        ~EventLog() { if (file != nullptr) std::fclose (file); }

        void write (const juce::String& kind, const juce::String& text = {})
        {
            const std::lock_guard<std::mutex> guard (lock);

            if (file == nullptr)
                return;

            std::fprintf (file, "%s %lld %s\n", kind.toRawUTF8(), monotonicUs(), text.toRawUTF8());
            std::fflush (file);
        }

    private:
        std::mutex lock;
        FILE* file;
    };

    struct Options
    {
        juce::String gadget, udc, cardId, product, log, image, commands, ready;
        juce::StringArray initialCommands;
    };

    bool parse (int argc, char** argv, Options& o)
    {
        for (int i = 1; i + 1 < argc; i += 2)
        {
            const juce::String key (argv[i]), value (juce::CharPointer_UTF8 (argv[i + 1]));

            if (key == "--gadget") o.gadget = value;
            else if (key == "--udc") o.udc = value;
            else if (key == "--card-id") o.cardId = value;
            else if (key == "--product") o.product = value;
            else if (key == "--log") o.log = value;
            else if (key == "--image") o.image = value;
            else if (key == "--commands") o.commands = value;
            else if (key == "--ready") o.ready = value;
            else if (key == "--do") o.initialCommands.add (value);
            else return false;
        }

        return (argc % 2) == 1 && o.gadget.isNotEmpty() && o.udc.isNotEmpty() && o.cardId.isNotEmpty()
            && o.product.isNotEmpty() && o.log.isNotEmpty();
    }

    class FarSide final : private juce::MidiInputCallback
    {
    public:
        FarSide (const Options& o)
            : options (o),
              log (o.log.toStdString()),
              cable (o.gadget.toStdString(), o.udc.toStdString(), o.cardId.toStdString())
        {
            powerOn (false);
        }

        ~FarSide() override
        {
            closeDevicePorts();
            cable.unplug();
            ports.detach (*device);
        }

        int run()
        {
            for (auto& c : options.initialCommands)
                command (c);

            if (! plugIn())
                return 1;

            if (options.ready.isNotEmpty())
                juce::File (options.ready).replaceWithText ("ready\n");

            const int commandFd = options.commands.isNotEmpty()
                                      ? ::open (options.commands.toRawUTF8(), O_RDWR | O_NONBLOCK | O_CLOEXEC) : -1;
            std::string commandText;

            while (! stopRequested)
            {
                pollfd fds[2] = { { cable.readableFd(), POLLIN, 0 }, { commandFd, POLLIN, 0 } };
                ::poll (fds, 2, 2);

                if (fds[0].fd >= 0 && (fds[0].revents & POLLIN) != 0)
                    readFromComputer();

                if (commandFd >= 0 && (fds[1].revents & POLLIN) != 0)
                {
                    char buffer[256];
                    const auto n = ::read (commandFd, buffer, sizeof (buffer));

                    if (n > 0)
                        commandText.append (buffer, (size_t) n);

                    for (auto end = commandText.find ('\n'); end != std::string::npos; end = commandText.find ('\n'))
                    {
                        command (juce::String (commandText.substr (0, end)).trim());
                        commandText.erase (0, end + 1);
                    }
                }

                if (replugAtUs > 0 && monotonicUs() >= replugAtUs)
                {
                    replugAtUs = 0;
                    plugIn();
                }

                followTheDevicesMode();
            }

            if (commandFd >= 0)
                ::close (commandFd);

            finish();
            return 0;
        }

    private:
        void command (const juce::String& line)
        {
            const auto words = juce::StringArray::fromTokens (line, " ", "");

            if (words.isEmpty())
                return;

            log.write ("command", line);
            const auto& name = words[0];

            if (name == "touch")
            {
                device->touch (words[1].getIntValue());
            }
            else if (name == "unplug")
            {
                pullOut();
            }
            else if (name == "plug")
            {
                plugIn();
            }
            else if (name == "unplug-after")
            {
                unplugAfter = received + words[1].getIntValue();
                replugAfterMs = words.size() > 2 ? words[2].getIntValue() : -1;
            }
            else if (name == "in-upgrade-mode" && ! cable.isPlugged())
            {
                shownInUpgradeMode = true;
                powerOn (true);
            }
            else if (name == "never-return")
            {
                neverReturn = true;
            }
            else if (name == "quit")
            {
                stopRequested = true;
            }
            else
            {
                log.write ("error", "unknown command: " + line);
            }
        }

        juce::String productStringOfMode() const
        {
            return shownInUpgradeMode ? juce::String (vexlar::upgradePortName) : options.product;
        }

        // A surface takes its power from the cable: plugged in again it starts afresh, in its upgrade mode
        // when it was in it (an upload cut short leaves it without firmware), else as the surface.
        void powerOn (bool inUpgradeMode)
        {
            if (device != nullptr)
                ports.detach (*device);

            device = std::make_unique<vexlar::SimulatedUpgradableSurface> (options.product, inUpgradeMode);
            // As long as the device takes to store a block (omro-cli --virtual does the same).
            device->getBootloader().setAnswerDelay (vexlar::SimulatedBootloader::Phase::block, 40);
            // The cable bunches and spreads what the computer paced (USB frames, the host's timers), so the
            // pause between arrivals tells little of the sender's: the rig measures the gaps instead of
            // counting each one under 2 ms as a fault of the transfer.
            device->getSurface().setPauseNeeded (0);
            ports.attach (*device);
        }

        bool plugIn()
        {
            if (cable.isPlugged())
                return true;

            if (pulledOut)
            {
                pulledOut = false;
                powerOn (shownInUpgradeMode);
                log.write ("powered-on", shownInUpgradeMode ? "upgrade mode" : "surface");
            }

            reader.reset();
            const auto product = productStringOfMode();
            const auto error = cable.plug (product.toStdString(), shownInUpgradeMode);

            if (! error.empty())
            {
                log.write ("error", juce::String (error));
                cable.unplug();
                return false;
            }

            log.write ("plugged", product);
            openDevicePorts();
            return true;
        }

        // The cable pulled out: the device loses its power.
        void pullOut()
        {
            unplug();
            pulledOut = true;
        }

        void unplug()
        {
            if (! cable.isPlugged())
                return;

            cable.unplug();
            closeDevicePorts();
            log.write ("unplugged");
        }

        void openDevicePorts()
        {
            const std::lock_guard<std::mutex> guard (portLock);
            output = ports.openOutput (0);
            input = ports.openInput (0, *this);

            if (input != nullptr)
                input->start();
        }

        void closeDevicePorts()
        {
            std::unique_ptr<omro::MidiInputPort> oldInput;
            {
                const std::lock_guard<std::mutex> guard (portLock);
                output.reset();
                oldInput = std::move (input);
            }

            if (oldInput != nullptr)
                oldInput->stop();
        }

        // Every message that has arrived, each with the time the kernel handed it over: the sequencer's
        // library holds what it took from the kernel beyond the first, and the poll does not wake for that.
        void readFromComputer()
        {
            unsigned char buffer[1024];
            long long arrival = 0;

            for (long n; (n = cable.read (buffer, sizeof (buffer), arrival)) > 0;)
                readFromComputer (buffer, n, arrival);

            if (const auto overruns = cable.takeOverruns(); overruns > 0)
                log.write ("overrun", juce::String (overruns));
        }

        void readFromComputer (const unsigned char* buffer, long n, long long arrival)
        {
            reader.feed (buffer, (size_t) n, [this, arrival] (const juce::MidiMessage& m)
            {
                log.write ("rx", juce::String (arrival) + " " + omro::toHexBytes (m));
                ++received;

                {
                    const std::lock_guard<std::mutex> guard (portLock);

                    if (output != nullptr)
                        output->sendMessageNow (m);
                }

                if (unplugAfter >= 0 && received >= unplugAfter)
                {
                    unplugAfter = -1;
                    pullOut();

                    if (replugAfterMs >= 0)
                        replugAtUs = monotonicUs() + replugAfterMs * 1000LL;
                }
            });
        }

        // The surface leaves for its bootloader on the request and comes back after the confirmed reset:
        // each time the gadget goes away and comes back under the other product string.
        void followTheDevicesMode()
        {
            const bool inUpgradeMode = device->getBootloader().isInUpgradeMode();

            if (inUpgradeMode == shownInUpgradeMode)
                return;

            log.write (inUpgradeMode ? "entered-upgrade-mode" : "left-upgrade-mode");
            // The answer to the reset goes out before the device goes away.
            ports.waitUntilDelivered();
            juce::Thread::sleep (50);

            const bool wasPlugged = cable.isPlugged();
            unplug();
            shownInUpgradeMode = inUpgradeMode;
            replugAtUs = 0;

            if (inUpgradeMode && neverReturn)
                return;

            if (wasPlugged)
            {
                // A device takes a moment to restart; the computer sees it leave first.
                juce::Thread::sleep (300);
                plugIn();
            }
        }

        void finish()
        {
            ports.waitUntilDelivered();
            const auto& boot = device->getBootloader();
            const auto r = boot.getReceived();
            log.write ("bootloader", "connects=" + juce::String (r.connects) + " erases=" + juce::String (r.erases)
                                       + " blocks=" + juce::String (r.blockNumbers.size()) + " resets=" + juce::String (r.resets)
                                       + " bad-frames=" + juce::String (r.badFrames) + " requests=" + juce::String (r.upgradeRequests)
                                       + " upgrade-mode=" + juce::String (boot.isInUpgradeMode() ? 1 : 0));

            for (auto& t : device->getSurface().getTransfers())
            {
                log.write ("transfer", "mode=" + juce::String (t.mode) + " product=" + juce::String (t.productCode)
                                         + " messages=" + juce::String ((int) t.messages.size())
                                         + " good=" + juce::String (t.isGood() ? 1 : 0));

                for (auto& p : t.problems)
                    log.write ("problem", p);
            }

            for (auto& s : device->getSurface().getStrayMessages())
                log.write ("stray", s);

            if (options.image.isNotEmpty())
            {
                const auto image = boot.getImage();
                juce::File (options.image).replaceWithData (image.getData(), image.getSize());
            }

            log.write ("end");
        }

        void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& m) override
        {
            log.write ("tx", omro::toHexBytes (m));

            if (! cable.write (m.getRawData(), (size_t) m.getRawDataSize()))
                log.write ("tx-lost", omro::toHexBytes (m));
        }

        const Options options;
        EventLog log;
        omro::usb::GadgetCable cable;
        omro::usb::MidiByteReader reader;
        omro::VirtualMidiPorts ports;
        std::unique_ptr<vexlar::SimulatedUpgradableSurface> device;
        bool pulledOut = false;

        std::mutex portLock;
        std::unique_ptr<omro::MidiOutputPort> output;
        std::unique_ptr<omro::MidiInputPort> input;

        bool shownInUpgradeMode = false;
        bool neverReturn = false;
        long long received = 0;
        long long unplugAfter = -1;
        int replugAfterMs = -1;
        long long replugAtUs = 0;
    };
}

int main (int argc, char** argv)
{
    Options options;

    if (! parse (argc, argv, options))
    {
        std::fprintf (stderr, "usage: omro-usb-surface --gadget DIR --udc NAME --card-id ID --product NAME --log FILE "
                              "[--image FILE] [--commands FIFO] [--ready FILE] [--do COMMAND]...\n");
        return 2;
    }

    std::signal (SIGTERM, [] (int) { stopRequested = true; });
    std::signal (SIGINT, [] (int) { stopRequested = true; });

    const juce::ScopedJuceInitialiser_GUI juce;
    FarSide farSide (options);
    return farSide.run();
}
