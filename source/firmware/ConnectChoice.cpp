/*
 * Sorts a chosen port by tests in a fixed order, where the first match decides, and words the
 * question for a port that names no product.
 */
#include "firmware/ConnectChoice.h"
#include "firmware/UpgradePorts.h"

namespace vexlar
{

namespace
{
    constexpr const char* unnamedDeviceWords = "USB Audio Device";
}

bool isUnnamedDevicePort (const juce::String& portName)
{
    return portName.containsWholeWordIgnoreCase (unnamedDeviceWords);
}

ConnectChoice readConnectChoice (const juce::String& portName, ProductCode launcherProduct, bool anyPortMode)
{
    const auto named = identifyProduct (portName);

    // A product named by the port wins, even over a different launcher's product.
    if (isIdentified (named))
        return { ConnectChoice::Kind::identified, named };

    // Comes before the upgrade port test, so in this mode an upgrade port that names no product
    // counts as identified too.
    if (anyPortMode)
        return { ConnectChoice::Kind::identified, launcherProduct };

    if (isUpgradePortName (portName))
        return { ConnectChoice::Kind::inUpgradeMode, noProductCode };

    // A device that names no product may still be the one the wizard was opened for; the user says so.
    if (isUnnamedDevicePort (portName) && isIdentified (launcherProduct))
        return { ConnectChoice::Kind::unnamedDevice, launcherProduct };

    // An unnamed device also ends here when the launcher's product is not identified, as there is
    // nothing to ask about.
    return { ConnectChoice::Kind::notUpgradable, noProductCode };
}

juce::String unnamedDeviceQuestion (const juce::String& portName, ProductCode launcherProduct)
{
    const auto name = productName (launcherProduct);
    return "\"" + portName + "\" does not say which product it is.\n\nIs it the " + name
           + " this upgrade was opened for? Choose OK only if it is: firmware made for another product can damage a device.";
}

} // namespace vexlar
