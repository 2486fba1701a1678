#include "e2e/AppSession.h"

#include <gtest/gtest.h>
#include <csignal>
#include <cstdlib>

using omro::test::AppSession;

TEST (MidiSystem, WithoutASequencerTheEditorSaysSoInOneLineAndStartsAsUsual)
{
    // A sound library configuration that defines no sequencer stands in for a system without one; the
    // editor inherits it from this process.
    juce::TemporaryFile config (".conf");
    ASSERT_TRUE (config.getFile().replaceWithText ("\n"));
    setenv ("ALSA_CONFIG_PATH", config.getFile().getFullPathName().toRawUTF8(), 1);

    AppSession session;
    const auto pid = session.launch();
    unsetenv ("ALSA_CONFIG_PATH");
    ASSERT_GT (pid, 0);

    // The ports are listed before the window opens, so the line is there once the window is.
    ASSERT_TRUE (AppSession::waitForMainWindow().isNotEmpty());
    session.kill (pid, SIGKILL);

    juce::StringArray lines;
    lines.addLines (session.getErrorOutput (pid));
    lines.removeEmptyStrings();

    int said = 0;
    for (const auto& line : lines)
    {
        said += line.startsWith ("No MIDI system: ") ? 1 : 0;
        EXPECT_FALSE (line.contains ("ALSA lib")) << line;
    }

    EXPECT_EQ (said, 1) << lines.joinIntoString ("\n");
}
