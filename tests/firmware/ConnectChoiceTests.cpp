/*
 * Checks what connecting to a port leads to, given the port's name, the product the upgrade was
 * opened for and the any-port switch, and how the question about an unnamed device reads. The
 * table runs row by row through readConnectChoice, the text comes from unnamedDeviceQuestion.
 */
#include "firmware/ConnectChoice.h"
#include <gtest/gtest.h>

using namespace vexlar;
using Kind = ConnectChoice::Kind;

TEST (ConnectChoice, namesTheProductAsksAboutAnUnnamedDeviceAndRefusesAnotherDevice)
{
    struct Case { const char* port; ProductCode launcher; bool anyPort; Kind kind; ProductCode product; };
    // A name that tells its product wins over the launcher's code: ZENTROLA PRO XS gives 130
    // although 94 was passed. "USB Audio Device" is matched in other letter case, after "2- " and
    // before " MIDI 1", but not in the plural. Without a launcher code there is no product to ask
    // about, so that row is refused.
    const Case cases[] = {
        { "ZENTROLA PRO XS",          94,            false, Kind::identified,    130 },
        { "USB Audio Device",         94,            false, Kind::unnamedDevice, 94 },
        { "2- USB Audio Device",      130,           false, Kind::unnamedDevice, 130 },
        { "usb audio device MIDI 1",  94,            false, Kind::unnamedDevice, 94 },
        { "USB Audio Devices",        94,            false, Kind::notUpgradable, noProductCode },
        { "Some synthesizer",         94,            false, Kind::notUpgradable, noProductCode },
        { "",                         94,            false, Kind::notUpgradable, noProductCode },
        { "USB Audio Device",         noProductCode, false, Kind::notUpgradable, noProductCode },
        { "Vexlar firmware upgrade",  94,            false, Kind::inUpgradeMode, noProductCode },
        // Any-port mode takes every port that names no product as the launcher's, without a question.
        { "Vexlar firmware upgrade",  94,            true,  Kind::identified,    94 },
        { "Some synthesizer",         130,           true,  Kind::identified,    130 },
        { "Zentrola Pro X",           130,           true,  Kind::identified,    94 },
    };

    for (const auto& c : cases)
    {
        const auto choice = readConnectChoice (c.port, c.launcher, c.anyPort);
        EXPECT_EQ (choice.kind, c.kind) << c.port;
        EXPECT_EQ (choice.product, c.product) << c.port;
    }
}

TEST (ConnectChoice, theQuestionNamesThePortAndTheProduct)
{
    const auto question = unnamedDeviceQuestion ("USB Audio Device", 130);
    EXPECT_TRUE (question.startsWith ("\"USB Audio Device\" does not say which product it is.")) << question;
    EXPECT_TRUE (question.contains ("Is it the ZentrolaPro XS this upgrade was opened for?")) << question;
}
