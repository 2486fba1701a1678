// Sends the full mapping the way `omro --simulate` does (the editor's own option handling puts the
// simulated devices in place; the transfer goes to the simulated ZentrolaPro X) and, in the same run,
// to a lone simulated surface as the transfer benchmark does. Prints each median's ratio to the floor,
// the 260 paced messages times their 2 ms pause; the --simulate ratio last.

#include "simulation/SimulatedSurface.h"
#include "simulation/SimulatedDevices.h"
#include "simulation/VirtualMidiPorts.h"
#include "model/ZentrolaProX.h"
#include "ui/options/EditorEnvironment.h"
#include <juce_events/juce_events.h>
#include <algorithm>
#include <iostream>

namespace
{
    constexpr double floorMs = 260 * 2.0;

    double median (std::vector<double> times)
    {
        std::sort (times.begin(), times.end());
        return times[times.size() / 2];
    }

    // One transfer to the named port; its time, or a negative value when the surface found it faulty.
    double timeTransfer (omro::ZentrolaProX& model, const juce::String& port, omro::SimulatedSurface& surface)
    {
        surface.clear();
        model.setDeviceName (port);
        const auto start = juce::Time::getMillisecondCounterHiRes();
        const auto result = model.sendMapping();
        const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
        const auto transfer = surface.getLastTransfer();

        if (result.failed() || ! transfer.isGood())
        {
            std::cerr << port << ": " << result.getErrorMessage() << "\n" << transfer.problems.joinIntoString ("\n") << std::endl;
            return -1.0;
        }

        return elapsed;
    }
}

int main()
{
    using namespace omro;
    juce::ScopedJuceInitialiser_GUI juceInit;

    constexpr int runs = 7;

    const auto settings = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getNonexistentChildFile ("omro-simulate-benchmark", {}, false);
    settings.createDirectory();
    ZentrolaProX::setSettingsFolderOverride (settings);
    auto& model = *ZentrolaProX::getInstance();

    int exitCode = 0;
    std::vector<double> plainTimes, simulateTimes;

    // The runs alternate, so that both see the machine's load alike.
    for (int run = 0; run < runs; ++run)
    {
        {
            VirtualMidiPorts ports;
            SimulatedSurface surface;
            ports.attach (surface);
            const ScopedMidiPorts inPlace (ports);
            plainTimes.push_back (timeTransfer (model, surface.getPortName(), surface));
        }

        {
            EditorEnvironment environment;
            environment.apply (EditorOptions::parse ({ "--simulate" }));
            auto& x = environment.getSimulatedDevices()->getX();
            simulateTimes.push_back (timeTransfer (model, x.getPortName(), x.getSurface()));
        }

        if (plainTimes.back() < 0 || simulateTimes.back() < 0)
            exitCode = 1;

        std::cout << "run " << run + 1 << ": plain " << juce::String (plainTimes.back(), 2) << " ms, --simulate "
                  << juce::String (simulateTimes.back(), 2) << " ms" << std::endl;
    }

    ZentrolaProX::deleteInstance();
    ZentrolaProX::setSettingsFolderOverride ({});
    settings.deleteRecursively();

    std::cout << "floor: " << floorMs << " ms" << std::endl;
    std::cout << "transfer_ratio_to_floor: " << juce::String (median (plainTimes) / floorMs, 4) << std::endl;
    std::cout << "simulate_transfer_ratio_to_floor: " << juce::String (median (simulateTimes) / floorMs, 4) << std::endl;
    return exitCode;
}
