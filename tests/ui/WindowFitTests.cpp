#include "ui/UiTestSupport.h"
#include "ui/AboutComponent.h"
#include "ui/InputBlocker.h"
#include "ui/ReportComponent.h"
#include "ui/DesktopDialog.h"
#include "ui/ScreenFit.h"

namespace omro::test
{

TEST (ScreenFit, AWindowTooLargeForTheScreenIsScaledDownUniformlyAndCentred)
{
    const juce::BorderSize<int> frame { 40, 4, 4, 4 };

    struct Case { const char* what; juce::Rectangle<int> area; float scale; };
    const Case cases[] {
        { "fits", { 0, 0, 1280, 1024 }, 1.0f },
        { "fits exactly", { 0, 0, 1018, 714 }, 1.0f },
        { "1024 x 600", { 0, 0, 1024, 600 }, 556.0f / 670.0f },
        { "1920 x 1080 at 200 %", { 0, 0, 960, 540 }, 496.0f / 670.0f },
        { "narrow", { 0, 0, 800, 1000 }, 792.0f / 1010.0f },
        { "with a panel at the top", { 0, 30, 1024, 570 }, 526.0f / 670.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto fit = ScreenFit::compute ({ 1010, 670 }, frame, c.area);
        EXPECT_NEAR (fit.scale, c.scale, 0.0001f);

        // The scaled window with its frame lies in the area.
        const juce::Rectangle<int> window (fit.screenTopLeft.x, fit.screenTopLeft.y,
                                           (int) std::floor (1010.0f * fit.scale), (int) std::floor (670.0f * fit.scale));
        EXPECT_TRUE (c.area.contains (frame.addedTo (window))) << frame.addedTo (window).toString();
        EXPECT_NEAR (window.getCentreX(), c.area.getCentreX(), 3);
        // Vertically too: in the room the frame leaves, which is higher above the window than below it.
        EXPECT_NEAR (window.getCentreY(), frame.subtractedFrom (c.area).getCentreY(), 3);
    }

    EXPECT_EQ (ScreenFit::compute ({ 1010, 670 }, frame, {}).scale, 1.0f);
}

TEST (ReportComponent, AReportTallerThanTheRoomScrollsAndOkCoversNoneOfIt)
{
    // The room a 1024 x 600 and a 1366 x 768 screen leave a dialog inside the assumed frame, and a large one.
    struct Case { const char* what; juce::Point<int> room; bool scrolls; };
    const Case cases[] {
        { "1024 x 600", { 1016, 556 }, true },
        { "1366 x 768", { 1358, 724 }, false },
        { "1280 x 1024", { 1272, 980 }, false },
    };

    const auto text = buildSystemReport();
    const auto lastLine = juce::StringArray::fromLines (text.trimEnd()).strings.getLast();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ReportComponent report (text, c.room);
        auto& box = report.getReport();

        EXPECT_LE (report.getWidth(), c.room.x);
        EXPECT_LE (report.getHeight(), c.room.y);
        EXPECT_FALSE (report.getOkButton().getBounds().intersects (box.getBounds()));
        EXPECT_TRUE (report.getLocalBounds().contains (report.getOkButton().getBounds()));

        // Where the report's last line is drawn within its box, before and after End.
        auto lastLineShown = [&]
        {
            const auto end = box.getTotalNumChars();
            const auto bounds = box.getTextBounds ({ end - lastLine.length(), end }).getBounds();
            return ! bounds.isEmpty() && box.getLocalBounds().contains (bounds);
        };

        EXPECT_EQ (lastLineShown(), ! c.scrolls);
        EXPECT_TRUE (report.keyPressed (juce::KeyPress (juce::KeyPress::endKey)));
        EXPECT_TRUE (lastLineShown());

        // Every line is whole across: none reaches under the scroll bar or past the right edge.
        const auto shown = box.getText();
        int start = 0;

        for (auto& line : juce::StringArray::fromLines (shown))
        {
            const auto right = box.getTextBounds ({ start, start + line.length() }).getBounds().getRight();
            EXPECT_LE (right, box.getWidth() - box.getLookAndFeel().getDefaultScrollbarWidth()) << line;
            start += line.length() + 1;
        }
    }
}

TEST (ReportComponent, ItsKeysWorkWhenTheWindowItselfHasTheFocus)
{
    // A window manager gives the focus to the dialog's window, and keys arrive there.
    ReportComponent report (buildSystemReport(), { 1016, 556 });
    vexlar::DesktopDialog dialog ("System Infomation:", &report, false, nullptr);
    dialog.showModal();
    dialog.grabKeyboardFocus();
    auto* peer = dialog.getPeer();
    ASSERT_NE (peer, nullptr);

    auto& box = report.getReport();
    const auto end = box.getTotalNumChars();
    auto lastCharacterShown = [&] { return box.getLocalBounds().contains (box.getTextBounds ({ end - 1, end }).getBounds()); };

    EXPECT_FALSE (lastCharacterShown());
    EXPECT_TRUE (peer->handleKeyPress (juce::KeyPress (juce::KeyPress::endKey)));
    EXPECT_TRUE (lastCharacterShown());

    EXPECT_TRUE (peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FALSE (dialog.isCurrentlyModal());
    EXPECT_EQ (dialog.getContentComponent(), &report);
}

TEST (InputBlocker, WhileItLastsTheEditorsWindowsTakeNoInput)
{
    juce::Component window;
    window.setSize (100, 100);
    window.setVisible (true);

    {
        const InputBlocker blocker;
        EXPECT_TRUE (window.isCurrentlyBlockedByAnotherModalComponent());
        // A box that opens meanwhile is on top and takes the input itself.
        juce::Component box;
        box.enterModalState (false);
        EXPECT_FALSE (box.isCurrentlyBlockedByAnotherModalComponent());
        box.exitModalState (0);
        EXPECT_TRUE (window.isCurrentlyBlockedByAnotherModalComponent());
    }

    EXPECT_FALSE (window.isCurrentlyBlockedByAnotherModalComponent());
}

} // namespace omro::test
