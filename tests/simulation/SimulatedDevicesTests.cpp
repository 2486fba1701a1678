/*
 * Runs simulated surfaces inside the test process, with virtual MIDI ports put in place of the
 * system's. Mappings go out through the process-wide model and firmware through MidiInputHandler,
 * and the checks read what the simulated surface or its bootloader took in. The port lists tie the
 * two paths together: an upgrade request swaps a surface's own port for the upgrade port, and a
 * finished upload swaps it back, after which a mapping has to get through again.
 */
#include "firmware/MidiInputHandler.h"
#include "simulation/SimulatedDevices.h"
#include "firmware/UpgradePorts.h"
#include "support/SurfaceTestSupport.h"
#include <gtest/gtest.h>

using namespace vexlar;

namespace
{
    // The handler needs an UploadOwner; here just the product code matters, so progress and status
    // reports are dropped.
    struct SilentOwner final : public UploadOwner
    {
        explicit SilentOwner (ProductCode c) : code (c) {}
        ProductCode getProductCode() const override   { return code; }
        void setUploadProgress (int, int) override {}
        void setStatusText (const juce::String&) override {}
        ProductCode code;
    };

    // 400 polls of 5 ms allow about 2 seconds for an acknowledgement, while unpaced messages keep
    // a whole upload short.
    UploadOptions quickOptions()
    {
        UploadOptions o;
        o.pollMilliseconds = 5;
        o.acknowledgementPolls = 400;
        o.paceMessages = false;
        return o;
    }

    // The model outlives the test, so its defaults are put back before returning, whether or not
    // the send worked. The result is kept first, because the reset also changes the product code
    // and clears the device name.
    juce::Result sendModelMapping (const juce::String& portName, int productCode)
    {
        auto* model = omro::ZentrolaProX::getInstance();
        model->setProductCode (productCode);
        model->setDeviceName (portName);
        const auto result = model->sendMapping();
        omro::test::restoreModelDefaults();
        return result;
    }

    // The X comes first: comparing string arrays depends on their order, so the port lists have to
    // keep it.
    const juce::StringArray bothSurfaces { SimulatedDevices::xPortName, SimulatedDevices::xsPortName };
}

TEST (SimulatedDevices, offerTheXAndTheXSAndEachDecodesTheTransferSentToIt)
{
    SimulatedDevices devices;
    // Declared after devices so that it is destroyed first, while the ports it put in place still
    // exist.
    omro::ScopedMidiPorts inPlace (devices.getPorts());

    EXPECT_EQ (devices.getPorts().getOutputNames(), bothSurfaces);
    EXPECT_EQ (devices.getPorts().getInputNames(), bothSurfaces);

    const auto sent = sendModelMapping (SimulatedDevices::xsPortName, zentrolaProXSCode);
    ASSERT_TRUE (sent.wasOk()) << sent.getErrorMessage();

    const auto transfer = devices.getXS().getSurface().getLastTransfer();
    EXPECT_TRUE (transfer.isGood()) << transfer.problems.joinIntoString ("\n");
    EXPECT_EQ (transfer.productCode, zentrolaProXSCode);
    // Nothing at the X shows that the transfer went to the named port and not to both.
    EXPECT_EQ (devices.getX().getSurface().getNumMessagesReceived(), 0);

    // A transfer's mode message is no enter-upgrade request.
    EXPECT_FALSE (devices.getXS().getBootloader().isInUpgradeMode());
    EXPECT_EQ (devices.getPorts().getOutputNames(), bothSurfaces);
}

TEST (SimulatedDevices, eachAnswersTheEnterUpgradeRequestAsTheSurfaceDoesAndComesBackAfterTheReset)
{
    struct Case { const char* portName; ProductCode code; const char* otherPort; };
    const Case cases[] { { SimulatedDevices::xPortName, zentrolaProXCode, SimulatedDevices::xsPortName },
                         { SimulatedDevices::xsPortName, zentrolaProXSCode, SimulatedDevices::xPortName } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.portName);
        SimulatedDevices devices;
        omro::ScopedMidiPorts inPlace (devices.getPorts());
        auto& device = c.code == zentrolaProXCode ? devices.getX() : devices.getXS();

        {
            // The inner block ends this output's life before the port lists are read.
            auto output = omro::openOutputByName (devices.getPorts(), c.portName);
            ASSERT_NE (output, nullptr);
            sendUpgradeRequests (*output, c.code);
        }

        // Its own ports are gone, the upgrade ports are there; the other surface stays as it was.
        const juce::StringArray inUpgradeMode { c.code == zentrolaProXCode ? upgradePortName : c.otherPort,
                                                c.code == zentrolaProXCode ? c.otherPort : upgradePortName };
        // The upgrade port takes the place of the surface's own: for the X the list is the upgrade
        // port, then the XS; for the XS it is the X, then the upgrade port.
        EXPECT_EQ (listMidiPorts (true), inUpgradeMode);
        EXPECT_EQ (listMidiPorts (false), inUpgradeMode);
        EXPECT_EQ (device.getBootloader().getReceived().upgradeRequests, 1);
        EXPECT_EQ (device.getSurface().getNumMessagesReceived(), 0) << "the request reached the mapping decoder";

        // The surface cannot take a mapping while it waits for firmware.
        EXPECT_EQ (sendModelMapping (c.portName, c.code).getErrorMessage(), juce::String (c.portName) + ": device does not exist");

        omro::test::ScratchFolder folder;
        const auto imageFile = folder.getChildFile ("image.bin");
        juce::MemoryBlock image (1500);
        // The fixed seed gives the same image on each run, so a failure can be repeated.
        juce::Random (7).fillBitsRandomly (image.getData(), image.getSize());
        imageFile.replaceWithData (image.getData(), image.getSize());

        SilentOwner owner (c.code);
        MidiInputHandler handler (owner, quickOptions());
        handler.openPorts (upgradePortName);
        handler.loadFirmware (imageFile);
        const auto uploaded = handler.uploadFirmware();
        handler.closePorts();

        EXPECT_TRUE (uploaded.wasOk()) << uploaded.getErrorMessage();
        EXPECT_TRUE (device.getBootloader().imageEquals (image));
        // A good upload ends in the reset, which has to bring the old names back in the old order.
        EXPECT_EQ (devices.getPorts().getOutputNames(), bothSurfaces);

        // Back under its own name, it takes mappings again.
        const auto sent = sendModelMapping (c.portName, c.code);
        EXPECT_TRUE (sent.wasOk()) << sent.getErrorMessage();
        EXPECT_TRUE (device.getSurface().getLastTransfer().isGood());
        EXPECT_TRUE (device.getSurface().getStrayMessages().isEmpty()) << device.getSurface().getStrayMessages().joinIntoString ("\n");
    }
}

// A surface whose upload was cut short is powered on in its upgrade mode: the upgrade ports alone, an
// upload there completes, and the reset brings the surface's own port back, taking mappings.
TEST (SimulatedDevices, aSurfaceStartedInItsUpgradeModeTakesAnUploadAndComesBackAfterTheReset)
{
    omro::VirtualMidiPorts ports;
    SimulatedUpgradableSurface device (SimulatedDevices::xPortName, true);
    ports.attach (device);
    omro::ScopedMidiPorts inPlace (ports);

    EXPECT_EQ (listMidiPorts (true), juce::StringArray (upgradePortName));
    EXPECT_EQ (listMidiPorts (false), juce::StringArray (upgradePortName));

    omro::test::ScratchFolder folder;
    const auto imageFile = folder.getChildFile ("image.bin");
    juce::MemoryBlock image (1100);
    juce::Random (11).fillBitsRandomly (image.getData(), image.getSize());
    imageFile.replaceWithData (image.getData(), image.getSize());

    SilentOwner owner (zentrolaProXCode);
    MidiInputHandler handler (owner, quickOptions());
    handler.openPorts (upgradePortName);
    handler.loadFirmware (imageFile);
    const auto uploaded = handler.uploadFirmware();
    handler.closePorts();

    EXPECT_TRUE (uploaded.wasOk()) << uploaded.getErrorMessage();
    EXPECT_TRUE (device.getBootloader().imageEquals (image));
    EXPECT_EQ (listMidiPorts (true), juce::StringArray (SimulatedDevices::xPortName));

    const auto sent = sendModelMapping (SimulatedDevices::xPortName, zentrolaProXCode);
    EXPECT_TRUE (sent.wasOk()) << sent.getErrorMessage();
    EXPECT_TRUE (device.getSurface().getLastTransfer().isGood());
    // The device is destroyed before the ports, being declared after them, so it is taken off them
    // first.
    ports.detach (device);
}
