#include "e2e/XvfbServer.h"

#include <gtest/gtest.h>

using omro::test::XvfbServer;

// Every run of the suite starts servers of its own: one that left its socket or lock file behind would take
// a display number away from every later run on the machine.
TEST (XvfbServer, TakesAFreeDisplayAndLeavesNeitherSocketNorLockBehind)
{
    juce::String display;
    {
        XvfbServer first (640, 480), second (640, 480);
        display = first.getDisplay();
        ASSERT_TRUE (display.startsWithChar (':')) << "Xvfb did not come up";
        ASSERT_TRUE (second.getDisplay().startsWithChar (':'));
        EXPECT_NE (display, second.getDisplay());
        EXPECT_TRUE (juce::File ("/tmp/.X11-unix/X" + display.substring (1)).exists());
    }

    EXPECT_FALSE (juce::File ("/tmp/.X11-unix/X" + display.substring (1)).exists());
    EXPECT_FALSE (juce::File ("/tmp/.X" + display.substring (1) + "-lock").exists());
}
