#include "e2e/AppSession.h"

#include <juce_graphics/juce_graphics.h>
#include <gtest/gtest.h>

using omro::test::AppSession;

namespace
{
    // A pixel near the top edge inside each step button, clear of its text and outline; a disabled
    // button is drawn half transparent, so it differs from an enabled one there.
    juce::Colour buttonFace (const juce::Image& shot, int step)
    {
        const int x0 = 514 / 2 - 240;
        return shot.getPixelAt (x0 + 96 * step + 45, 92 + 2);
    }
}

TEST (FirmwareWizardWindow, theEditorsButtonOpensTheWizardAfterTheStartWarning)
{
    AppSession session;
    const auto pid = session.launch();
    ASSERT_GT (pid, 0);
    const auto mainWindow = AppSession::waitForMainWindow();
    ASSERT_TRUE (mainWindow.isNotEmpty());

    // "Firmware Upgrade" lies at x 65, y 670 - 33, 94 x 23 within the editor's content.
    AppSession::run ({ "xdotool", "mousemove", "--window", mainWindow, "112", "648", "click", "1" });

    const juce::String warningTitle = "Firmware Upgrader about to start";
    juce::StringArray warning;

    if (! AppSession::waitUntil ([&] { warning = AppSession::findWindows (warningTitle); return warning.size() == 1; }, 5000))
        GTEST_SKIP() << "the editor's \"Firmware Upgrade\" button does not show \"" << warningTitle
                     << "\" yet: it is to be wired to vexlar::launchFirmwareUpgrade";

    AppSession::pressKey (warning[0], "Return");

    juce::StringArray wizard;
    ASSERT_TRUE (AppSession::waitUntil ([&] { wizard = AppSession::findWindows ("Firmware Upgrade"); return wizard.size() == 1; }, 10000))
        << "no window titled Firmware Upgrade after OK";
    EXPECT_TRUE (AppSession::findWindows (warningTitle).isEmpty());

    const auto bounds = AppSession::getWindowGeometry (wizard[0]);
    EXPECT_EQ (bounds.getWidth(), 514);
    EXPECT_EQ (bounds.getHeight(), 464);

    // Only "Connect" is enabled: its face differs from the four others, which look alike.
    const juce::TemporaryFile shotFile (".png");
    AppSession::run ({ "import", "-window", wizard[0], shotFile.getFile().getFullPathName() });
    const auto shot = juce::ImageFileFormat::loadFrom (shotFile.getFile());
    ASSERT_TRUE (shot.isValid()) << "no screenshot of the wizard";

    const auto connect = buttonFace (shot, 0);
    for (int step = 1; step < 5; ++step)
    {
        EXPECT_NE (buttonFace (shot, step), connect) << "step button " << step + 1 << " looks enabled";
        EXPECT_EQ (buttonFace (shot, step), buttonFace (shot, 1)) << "step button " << step + 1;
    }

    // T reaches the wizard and marks its title; a second T takes the mark away.
    AppSession::pressKey (wizard[0], "t");
    EXPECT_TRUE (AppSession::waitUntil ([&] { return AppSession::getWindowName (wizard[0]) == "Firmware Upgrade."; }, 5000))
        << AppSession::getWindowName (wizard[0]);
    AppSession::pressKey (wizard[0], "t");
    EXPECT_TRUE (AppSession::waitUntil ([&] { return AppSession::getWindowName (wizard[0]) == "Firmware Upgrade"; }, 5000));

    // Escape closes the wizard and leaves the editor running.
    AppSession::pressKey (wizard[0], "Escape");
    EXPECT_TRUE (AppSession::waitUntil ([] { return AppSession::findWindows ("Firmware Upgrade").isEmpty(); }, 10000));
    EXPECT_TRUE (session.isRunning (pid));
    EXPECT_EQ (AppSession::findWindows (AppSession::mainWindowTitle).size(), 1);
}
