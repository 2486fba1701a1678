#include "e2e/XvfbServer.h"

#include <gtest/gtest.h>

using omro::test::XvfbServer;

// Every run of the suite starts servers of its own: one that left its socket or lock file behind would take
// a display number away from every later run on the machine.
TEST (XvfbServer, TakesAFreeDisplayAndLeavesNeitherSocketNorLockBehind)
{
    juce::String number;
    pid_t serverId = -1;
    {
        XvfbServer first (640, 480), second (640, 480);
        ASSERT_TRUE (first.getDisplay().startsWithChar (':')) << "Xvfb did not come up";
        ASSERT_TRUE (second.getDisplay().startsWithChar (':'));
        EXPECT_NE (first.getDisplay(), second.getDisplay());
        number = first.getDisplay().substring (1);
        serverId = first.getProcessId();
        EXPECT_TRUE (juce::File ("/tmp/.X11-unix/X" + number).exists());
    }

    // Tests side by side start servers of their own, and one may take the number as soon as it is free,
    // or end between two looks: a socket there is ours only while the lock file (made first, holding the
    // server's process id) names our server, or is missing at every look for a second.
    const auto socket = juce::File ("/tmp/.X11-unix/X" + number);
    const auto lock = juce::File ("/tmp/.X" + number + "-lock");
    const auto lockOwner = [&lock] { return lock.existsAsFile() ? lock.loadFileAsString().trim().getIntValue() : -1; };

    EXPECT_NE (lockOwner(), (int) serverId) << "the lock file was left behind";

    auto socketWithoutLock = true;
    for (int look = 0; look < 20 && socketWithoutLock; ++look)
    {
        if (look > 0)
            juce::Thread::sleep (50);
        socketWithoutLock = lockOwner() < 0 && socket.exists() && lockOwner() < 0;
    }
    EXPECT_FALSE (socketWithoutLock) << "the socket was left behind";
}
