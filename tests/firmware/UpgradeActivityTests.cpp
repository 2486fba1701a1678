/*
 * Checks when and in what order requests made during an upgrade are carried out. While a Scope
 * lives, holdWhileRunning keeps a request under its key and returns true; a later request with the
 * same key replaces the earlier one. Once the last scope has ended, the event loop makes the kept
 * requests, so the tests have to run that loop before they look at the results.
 */
#include "firmware/UpgradeActivity.h"
#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

using vexlar::UpgradeActivity;

namespace
{
// Runs the event loop until the condition holds (true) or two seconds have passed.
bool dispatchUntil (std::function<bool()> condition)
{
    // The condition is tried before each 10 ms slice, so one that already holds costs no wait; 200
    // slices make the two seconds.
    for (int i = 0; i < 200 && ! condition(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    return condition();
}
}

TEST (UpgradeActivity, holdsTheLastRequestUntilTheLastScopeEndsTellingEachScopeOnce)
{
    juce::StringArray made;
    int toldOuter = 0, toldInner = 0;

    EXPECT_FALSE (UpgradeActivity::holdWhileRunning ([&] { made.add ("idle"); })) << "nothing runs: nothing is kept";

    {
        const UpgradeActivity::Scope outer ([&] { ++toldOuter; });

        {
            const UpgradeActivity::Scope inner ([&] { ++toldInner; });
            EXPECT_TRUE (UpgradeActivity::isRunning());
            EXPECT_TRUE (UpgradeActivity::holdWhileRunning ([&] { made.add ("first"); }));
            EXPECT_TRUE (UpgradeActivity::holdWhileRunning ([&] { made.add ("second"); }));
        }

        // Two requests were held, yet each scope was told once.
        EXPECT_EQ (toldOuter, 1);
        EXPECT_EQ (toldInner, 1);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        EXPECT_TRUE (made.isEmpty()) << "made while a scope still runs";
    }

    // Made from the event loop, after the step that ended the last scope has returned.
    EXPECT_TRUE (made.isEmpty());
    EXPECT_FALSE (UpgradeActivity::isRunning());
    EXPECT_TRUE (dispatchUntil ([&] { return ! made.isEmpty(); }));
    EXPECT_EQ (made, juce::StringArray ({ "second" }));
}

TEST (UpgradeActivity, requestsOfOtherKindsAreAllMadeInOrderEachOnlyAfterTheOneBeforeHasReturned)
{
    juce::StringArray made;
    bool insideQuestion = false;

    {
        const UpgradeActivity::Scope upload;
        EXPECT_TRUE (UpgradeActivity::holdWhileRunning ([&] { made.add ("hand-over a"); }, "hand-over a"));
        EXPECT_TRUE (UpgradeActivity::holdWhileRunning ([&] { made.add ("quit"); }, "quit"));

        // The first hand-over asks a question: it runs the event loop until it is answered.
        EXPECT_TRUE (UpgradeActivity::holdWhileRunning ([&]
        {
            made.add ("hand-over a, asked");
            const juce::ScopedValueSetter<bool> asking (insideQuestion, true);
            // This nested loop would also make the requests still waiting if they were not kept
            // back until this one returns; insideQuestion would then be true for them.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        }, "hand-over a"));

        EXPECT_TRUE (UpgradeActivity::holdWhileRunning ([&] { made.add (insideQuestion ? "b inside" : "hand-over b"); }, "hand-over b"));
        EXPECT_TRUE (UpgradeActivity::holdWhileRunning ([&] { made.add (insideQuestion ? "quit inside" : "quit again"); }, "quit"));
    }

    EXPECT_TRUE (dispatchUntil ([&] { return made.size() >= 3; }));
    // Gives a surplus fourth request time to show up.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    // Five requests under three keys leave three. A replacement takes the place of the one it
    // replaces, so quit stays ahead of hand-over b.
    EXPECT_EQ (made, juce::StringArray ({ "hand-over a, asked", "quit again", "hand-over b" }));
}
