#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

// Every test program runs with JUCE's message manager, as the system does, so that code which runs the
// event loop (acknowledgement waits, downloads, modal dialogs) behaves as it does in the product.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
