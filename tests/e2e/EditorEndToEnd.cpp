#include "e2e/AppSession.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

using omro::test::AppSession;

namespace
{
    // Each test starts its own editor, whose first reaction (fonts, first paint) can take long on a busy
    // machine; the waits poll, so a long limit costs nothing when all is well.
    constexpr int windowTimeoutMs = 40000;

    // One run of the editor for the whole suite, driven with real X input.
    class EditorEndToEnd : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            session = std::make_unique<AppSession>();
            pid = session->launch();
            window = AppSession::waitForMainWindow();
        }

        static void TearDownTestSuite()
        {
            if (window.isNotEmpty())
                AppSession::pressKey (window, "Escape");

            session.reset();
            window = {};
        }

        void SetUp() override
        {
            ASSERT_GT (pid, 0);
            ASSERT_TRUE (window.isNotEmpty()) << "no window titled " << AppSession::mainWindowTitle;
        }

        // Moves the pointer to a point of the main window's content and clicks there.
        static void clickAt (int x, int y)
        {
            const auto bounds = AppSession::getWindowGeometry (window);
            AppSession::run ({ "xdotool", "mousemove", "--sync", juce::String (bounds.getX() + x), juce::String (bounds.getY() + y),
                               "click", "1" });
        }

        static int windowWidth() { return AppSession::getWindowGeometry (window).getWidth(); }

        static juce::Image screenshot()
        {
            juce::TemporaryFile file (".png");
            AppSession::run ({ "import", "-window", window, file.getFile().getFullPathName() });
            return juce::ImageFileFormat::loadFrom (file.getFile());
        }

        static juce::String waitForWindow (const juce::String& title)
        {
            juce::StringArray found;
            AppSession::waitUntil ([&] { found = AppSession::findWindows (title); return found.size() == 1; }, windowTimeoutMs);
            return found.size() == 1 ? found[0] : juce::String();
        }

        static bool waitForWindowToClose (const juce::String& title)
        {
            return AppSession::waitUntil ([&] { return AppSession::findWindows (title).isEmpty(); }, windowTimeoutMs);
        }

        static inline std::unique_ptr<AppSession> session;
        static inline pid_t pid = -1;
        static inline juce::String window;
    };

    bool looksSelected (juce::Colour c)   { return c.getBlue() > c.getRed() + 30; }
}

TEST_F (EditorEndToEnd, AClickOnAMappableButtonSelectsIt)
{
    // REC 1 of the mixer section; its left edge, clear of the caption.
    constexpr int sampleX = 28, sampleY = 66 + 160 + 12;
    ASSERT_FALSE (looksSelected (screenshot().getPixelAt (sampleX, sampleY)));

    clickAt (49, 66 + 160 + 12);

    EXPECT_TRUE (AppSession::waitUntil ([] { return looksSelected (screenshot().getPixelAt (sampleX, sampleY)); }, windowTimeoutMs));
}

TEST_F (EditorEndToEnd, AClickOnTheProductPictureSwitchesBetweenXAndXS)
{
    // A point on the control section's master fader (dark while shown).
    constexpr int faderX = 540 + 2 + 21, faderY = 22 + 400 + 20;
    auto faderShown = [] { return screenshot().getPixelAt (faderX, faderY).getBrightness() < 0.3f; };

    ASSERT_EQ (windowWidth(), 1010);
    ASSERT_TRUE (faderShown());

    clickAt (300, 45);
    EXPECT_TRUE (AppSession::waitUntil ([] { return windowWidth() == 760; }, windowTimeoutMs));
    EXPECT_EQ (AppSession::getWindowGeometry (window).getHeight(), 670);
    EXPECT_TRUE (AppSession::waitUntil ([&] { return ! faderShown(); }, windowTimeoutMs));

    clickAt (310, 50);      // elsewhere on the picture: xdotool waits for a pointer move that never comes otherwise
    EXPECT_TRUE (AppSession::waitUntil ([] { return windowWidth() == 1010; }, windowTimeoutMs));
    EXPECT_TRUE (AppSession::waitUntil (faderShown, windowTimeoutMs));
}

TEST_F (EditorEndToEnd, TheIKeyShowsTheSystemInformation)
{
    clickAt (49, 66 + 200 + 12);    // gives a control of the panel the keyboard focus
    AppSession::pressKey (window, "i");

    const auto box = waitForWindow ("System Infomation:");
    ASSERT_TRUE (box.isNotEmpty());
    AppSession::pressKey (box, "Return");
    EXPECT_TRUE (waitForWindowToClose ("System Infomation:"));
}

TEST_F (EditorEndToEnd, AClickRightOfTheDrawnLogoOpensTheAboutBox)
{
    clickAt (28, 40);       // the drawn logo's left edge does not react
    clickAt (115, 40);

    const auto about = waitForWindow ("About This Omro");
    ASSERT_TRUE (about.isNotEmpty());
    EXPECT_EQ (AppSession::findWindows ("About This Omro").size(), 1);

    AppSession::pressKey (about, "Escape");
    EXPECT_TRUE (waitForWindowToClose ("About This Omro"));
    EXPECT_TRUE (session->isRunning (pid));
}

TEST_F (EditorEndToEnd, ConnectOpensTheDeviceChooser)
{
    clickAt (343 + 47, 670 - 33 + 11);

    const auto chooser = waitForWindow ("Select your device");
    ASSERT_TRUE (chooser.isNotEmpty());

    // The framework sizes the dialog before it switches to the native title bar, so the window keeps
    // the room of its own title bar and the chooser stretches to fill it; "Cancel" stays bottom right.
    const auto bounds = AppSession::getWindowGeometry (chooser);
    EXPECT_GE (bounds.getWidth(), 300);
    EXPECT_GE (bounds.getHeight(), 200);

    AppSession::run ({ "xdotool", "mousemove", "--sync", juce::String (bounds.getRight() - 60), juce::String (bounds.getBottom() - 25),
                       "click", "1" });
    EXPECT_TRUE (waitForWindowToClose ("Select your device"));
    juce::Thread::sleep (300);
    EXPECT_TRUE (session->isRunning (pid));
}
