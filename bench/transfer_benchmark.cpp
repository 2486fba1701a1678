// Sends the full mapping to a simulated surface several times and compares the median time of one
// transfer with its floor, the 260 paced messages times their 2 ms pause.

#include "device/MappingTransfer.h"
#include "simulation/SimulatedSurface.h"
#include "simulation/VirtualMidiPorts.h"
#include "model/ZentrolaProX.h"
#include <juce_events/juce_events.h>
#include <algorithm>
#include <iostream>

// Warms nothing up first: the opening transfer counts like the later ones, and a median over seven
// runs keeps one slow run from setting the figure.
int main()
{
    using namespace omro;
    juce::ScopedJuceInitialiser_GUI juceInit;

    constexpr int runs = 7;
    constexpr int pacedMessages = 260;
    // 260 pauses of 2 ms come to 520 ms, so a median of 546 ms would print a ratio of 1.05.
    constexpr double floorMs = pacedMessages * 2.0;

    const auto settings = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getNonexistentChildFile ("omro-transfer-benchmark", {}, false);
    settings.createDirectory();
    // Set before getInstance and lifted after deleteInstance, so the model exists wholly under the
    // temporary folder.
    ZentrolaProX::setSettingsFolderOverride (settings);

    int exitCode = 0;
    std::vector<double> times;

    {
        VirtualMidiPorts ports;
        SimulatedSurface surface;
        ports.attach (surface);
        // Declared last in this block, so it is destroyed first, while the surface and the ports
        // it refers to still exist.
        const ScopedMidiPorts inPlace (ports);

        auto* model = ZentrolaProX::getInstance();
        model->setDeviceName (surface.getPortName());

        for (int run = 0; run < runs; ++run)
        {
            // Emptied outside the timed stretch, so that getLastTransfer below speaks of this run
            // and the clearing costs no measured time.
            surface.clear();
            const auto start = juce::Time::getMillisecondCounterHiRes();
            const auto result = model->sendMapping();
            const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;

            const auto transfer = surface.getLastTransfer();
            if (result.failed() || ! transfer.isGood())
            {
                std::cerr << "transfer " << run + 1 << " failed: " << result.getErrorMessage() << "\n"
                          << transfer.problems.joinIntoString ("\n") << std::endl;
                // A failed run still adds its time below and the loop goes on; the failure shows
                // in the exit code.
                exitCode = 1;
            }

            times.push_back (elapsed);
            std::cout << "transfer " << run + 1 << ": " << juce::String (elapsed, 2) << " ms" << std::endl;
        }
    }

    ZentrolaProX::deleteInstance();
    ZentrolaProX::setSettingsFolderOverride ({});
    settings.deleteRecursively();

    std::sort (times.begin(), times.end());
    // With seven sorted times the index is 7 / 2 = 3, the fourth smallest.
    const auto median = times[times.size() / 2];
    std::cout << "floor: " << floorMs << " ms, median: " << juce::String (median, 2) << " ms" << std::endl;
    std::cout << "transfer_ratio_to_floor: " << juce::String (median / floorMs, 4) << std::endl;
    return exitCode;
}
