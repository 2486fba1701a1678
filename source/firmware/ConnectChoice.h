#pragma once

#include "firmware/ProductCatalogue.h"

namespace vexlar
{

// What the wizard's Connect makes of the port the user chose, for the desktop's wizard and the page's.
struct ConnectChoice
{
    enum class Kind
    {
        identified,         // product: the one the port names (or, in any-port mode, the launcher's)
        unnamedDevice,      // a port the system names after no product ("USB Audio Device"): product is the
                            // launcher's, to be taken only once the user confirms it (confirmQuestion)
        inUpgradeMode,      // the upgrade port: the device must be restarted first
        notUpgradable       // a port that names another device
    };

    Kind kind;
    ProductCode product;
};

// The launcher's product is the one the wizard was opened for. Any-port mode (the desktop's T) takes the
// launcher's product for every port that names none.
ConnectChoice readConnectChoice (const juce::String& portName, ProductCode launcherProduct, bool anyPortMode);

// Whether a port carries a name that the system gives a USB MIDI device without a name of its own, the
// wizard's note tells users to choose it: "USB Audio Device" as whole words, case ignored ("2- USB Audio
// Device", "USB Audio Device MIDI 1").
bool isUnnamedDevicePort (const juce::String& portName);

// The question before an unnamed device is taken as the launcher's product.
juce::String unnamedDeviceQuestion (const juce::String& portName, ProductCode launcherProduct);

} // namespace vexlar
