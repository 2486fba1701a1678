#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

// Every test program runs with JUCE's message manager, as the system does, so that code which runs the
// event loop (acknowledgement waits, downloads, modal dialogs) behaves as it does in the product.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // JUCE treats a process as an application only when it has an application factory; only then does it
    // make Xlib thread-safe and install its lenient X error handler. Without them a window on a display
    // with no window manager ends the test program with a BadAtom error, where the editor carries on.
    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };

    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
