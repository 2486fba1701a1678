#include "e2e/AppSession.h"
#include "ui/wizard/FirmwareUpgradeComponent.h"
#include <gtest/gtest.h>

using omro::test::AppSession;
using omro::test::WindowManager;

// The editor is asked to quit in the middle of a firmware upload, each way in turn: the upload goes on to
// its end, then the editor quits.
TEST (QuitDuringUpgrade, everyWayOfQuittingWaitsForTheUploadThenQuits)
{
    WindowManager windowManager;
    ASSERT_TRUE (windowManager.isAvailable()) << "openbox is needed for the window manager's close";

    struct Case { const char* way; bool saysSo; };
    const Case cases[] = {
        { "escape", true }, { "close-button", true }, { "window-manager", true },
        { "system-quit", true }, { "quit-command", true },
        { "sigint", true }, { "sigterm", true },      // Ctrl+C in the terminal, kill
        { "framework-quit", false },      // the framework quits at once; only the upload's waits hold
    };

    const juce::String success = "box: Firmware Upgrade Success: Your firmware has been upgraded!";

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.way);
        AppSession session;
        const auto report = session.getSessionFile ("report.txt");

        const auto pid = session.launchProgram ("OMRO_QUIT_APP", { c.way, report.getFullPathName() });
        ASSERT_GT (pid, 0) << "OMRO_QUIT_APP is not set";
        EXPECT_EQ (session.waitForExit (pid, 120000), std::optional<int> (0));

        auto lines = juce::StringArray::fromLines (report.loadFileAsString().trimEnd());
        const auto text = lines.joinIntoString ("\n");

        // In order: the request, what the editor said, the upload's end, then the quit.
        juce::StringArray expected { "quit asked: " + juce::String (c.way) };

        if (c.saysSo)
        {
            ASSERT_GE (lines.size(), 2) << text;
            EXPECT_TRUE (lines[1].startsWith ("held: ")) << text;
            EXPECT_TRUE (lines[1].contains (vexlar::FirmwareUpgradeComponent::quitNoticeText)) << text;
            expected.add (lines[1]);
        }

        expected.add (success);

        if (c.saysSo)
            expected.add ("quit asked again");

        expected.addArray ({ "shutdown", "image equals the file", "device out of upgrade mode" });

        lines.removeString ("wizard ended with 0");
        EXPECT_EQ (lines, expected) << text;
    }
}
