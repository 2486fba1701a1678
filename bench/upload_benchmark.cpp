// Uploads a 63487-byte image (124 blocks) into a simulated bootloader that answers at once, and compares
// the wall time of the upload with its floor: the event-loop polls the protocol had to run, 33 ms each,
// plus the time the message sends took. Where the upload is paced (Windows 10 and later, run under Wine
// here) it also compares the wall time with the waits the protocol imposes: the polls and the 1 ms
// pacing pauses.

#include "simulation/VirtualMidiPorts.h"
#include "firmware/MidiInputHandler.h"
#include "simulation/SimulatedBootloader.h"
#include "firmware/UpgradePorts.h"
#include <juce_events/juce_events.h>
#include <algorithm>
#include <iostream>

namespace
{
struct SilentOwner final : public vexlar::UploadOwner
{
    vexlar::ProductCode getProductCode() const override   { return vexlar::zentrolaProXCode; }
    void setUploadProgress (int, int) override {}
    void setStatusText (const juce::String&) override {}
};
}

int main()
{
    juce::ScopedJuceInitialiser_GUI juceInit;

    constexpr int runs = 3;
    constexpr int imageSize = vexlar::maximumImageSize;

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("omro-upload-benchmark", {}, false);
    folder.createDirectory();
    const auto imageFile = folder.getChildFile ("zentrola_pro_x_benchmark.bin");

    juce::MemoryBlock image ((size_t) imageSize);
    juce::Random (63487).fillBitsRandomly (image.getData(), image.getSize());
    imageFile.replaceWithData (image.getData(), image.getSize());

    int exitCode = 0;
    std::vector<double> ratios, pacedRatios;
    const vexlar::UploadOptions options;

    for (int run = 0; run < runs; ++run)
    {
        omro::VirtualMidiPorts ports;
        vexlar::SimulatedBootloader bootloader ("Zentrola Pro X", true);
        ports.attach (bootloader);
        const omro::ScopedMidiPorts inPlace (ports);

        SilentOwner owner;
        vexlar::MidiInputHandler handler (owner, options);
        handler.openPorts (vexlar::upgradePortName);
        handler.loadFirmware (imageFile);

        const auto start = juce::Time::getMillisecondCounterHiRes();
        const auto result = handler.uploadFirmware();
        const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
        handler.closePorts();

        if (result.failed() || ! bootloader.imageEquals (image))
        {
            std::cerr << "upload " << run + 1 << " failed: " << result.getErrorMessage() << std::endl;
            exitCode = 1;
        }

        const auto& stats = handler.getStatistics();
        const auto floorMs = stats.polls * (double) options.pollMilliseconds + stats.sendSeconds * 1000.0;
        ratios.push_back (elapsed / floorMs);
        const auto waitsMs = stats.polls * (double) options.pollMilliseconds + stats.pacingPauses * 1.0;
        pacedRatios.push_back (elapsed / waitsMs);

        std::cout << "upload " << run + 1 << ": " << juce::String (elapsed, 1) << " ms, " << stats.polls << " polls, "
                  << stats.messagesSent << " messages sent in " << juce::String (stats.sendSeconds * 1000.0, 1)
                  << " ms, " << stats.pacingPauses << " pacing pauses, floor " << juce::String (floorMs, 1) << " ms" << std::endl;
    }

    folder.deleteRecursively();

    std::sort (ratios.begin(), ratios.end());
    std::sort (pacedRatios.begin(), pacedRatios.end());

    if (options.paceMessages)
        std::cout << "upload_ratio_to_waits_and_pacing: " << juce::String (pacedRatios[pacedRatios.size() / 2], 4) << std::endl;
    std::cout << "upload_ratio_to_floor: " << juce::String (ratios[ratios.size() / 2], 4) << std::endl;
    return exitCode;
}
