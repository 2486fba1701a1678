#include "ui/UiTestSupport.h"
#include "ui/MainWindow.h"
#include "ui/NativeUserPrompts.h"
#include "ui/FocusMarkLookAndFeel.h"
#include <map>

namespace omro::test
{

namespace
{
    // The real main window, its panel's dialogs replaced.
    class MainWindowTest : public ModelTest
    {
    protected:
        void SetUp() override
        {
            window = std::make_unique<MainWindow> ("Omro under test");
            content = dynamic_cast<ContentComponent*> (window->getContentComponent());
            ASSERT_NE (content, nullptr);
            auto fake = std::make_unique<FakePrompts>();
            prompts = fake.get();
            content->setUserPrompts (std::move (fake));
        }

        void TearDown() override
        {
            window = nullptr;
            ModelTest::TearDown();
        }

        void selectMode (ControlMode mode)
        {
            content->getControlModeBox().setSelectedItemIndex (mode, juce::sendNotificationSync);
        }

        static int userDefinedValueOfControl1()
        {
            return (int) MappingTree (model().getModes().getChildWithProperty (ids::mode, modeKey (userDefinedMode))).findControl (1)[ids::value];
        }

        std::unique_ptr<MainWindow> window;
        ContentComponent* content = nullptr;
        FakePrompts* prompts = nullptr;
    };

    // Runs the message loop until the condition holds or a second has passed.
    bool dispatchUntil (const std::function<bool()>& condition)
    {
        for (int i = 0; i < 50 && ! condition(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        return condition();
    }

    juce::AlertWindow* findAlertWindow (const juce::String& title)
    {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Desktop::getInstance().getComponent (i)))
                if (alert->getName() == title)
                    return alert;

        return nullptr;
    }

    // Presses a button of the box of this title once it shows, from within the box's modal loop; a box
    // that never shows ends the loop it would have run.
    void pressWhenShown (const juce::String& title, const juce::String& button, int attemptsLeft = 50)
    {
        juce::Timer::callAfterDelay (20, [=]
        {
            if (auto* alert = findAlertWindow (title))
            {
                for (auto* child : alert->getChildren())
                    if (auto* b = dynamic_cast<juce::Button*> (child); b != nullptr && b->getButtonText() == button)
                        return b->triggerClick();

                ADD_FAILURE() << "no button " << button << " in " << title;
                alert->exitModalState (-1);
            }
            else if (attemptsLeft > 0)
            {
                pressWhenShown (title, button, attemptsLeft - 1);
            }
            else if (auto* modal = juce::Component::getCurrentlyModalComponent())
            {
                ADD_FAILURE() << "no box " << title;
                modal->exitModalState (-1);
            }
        });
    }

    juce::StringArray buttonsOf (juce::AlertWindow& alert)
    {
        juce::StringArray texts;

        for (auto* child : alert.getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child))
                texts.add (button->getButtonText());

        return texts;
    }
}

// A file handed to the running editor (its command line, a second start) reaches the panel through the
// main window, which must not load it over unsaved work in the file's mode without asking.
TEST_F (MainWindowTest, AFileHandedToTheRunningEditorAsksAboutUnsavedWorkInItsModeFirst)
{
    const auto file = temporaryFolder().getChildFile ("handed-to-window.omro");
    MappingTree handed (userDefinedMode);
    handed.findControl (1).setProperty (ids::value, 20, nullptr);
    ASSERT_TRUE (handed.createXml()->writeTo (file));

    // An unsaved edit of the User Defined map; MCP shown.
    selectMode (userDefinedMode);
    auto* rec1 = findControlButton (*content, 1);
    ASSERT_NE (rec1, nullptr);
    rec1->setValue (9);
    selectMode (mcpMode);

    prompts->saveAnswers = { UserPrompts::SaveChoice::cancel };
    window->openMappingFile (file);
    ASSERT_EQ (prompts->saveQuestions.size(), 1u) << "the handed file was loaded over the unsaved edit";
    EXPECT_EQ (prompts->saveQuestions[0].title, "Unsaved Mapping");
    // It names the file, which the user did not choose in this window.
    EXPECT_EQ (prompts->saveQuestions[0].message,
               "The User Defined (MCP) mapping has changed since it was last loaded or saved. Save it before "
               "handed-to-window.omro replaces it?\n(" + file.getFullPathName() + ")");
    EXPECT_EQ (model().getMode(), mcpMode);
    EXPECT_EQ (userDefinedValueOfControl1(), 9);

    prompts->saveAnswers = { UserPrompts::SaveChoice::discard };
    window->openMappingFile (file);
    EXPECT_EQ (prompts->saveQuestions.size(), 2u);
    EXPECT_EQ (model().getMode(), userDefinedMode);
    EXPECT_EQ (content->getControlModeBox().getSelectedItemIndex(), (int) userDefinedMode);
    EXPECT_EQ (userDefinedValueOfControl1(), 20);

    // As loaded, nothing is left to ask about when the window goes.
    EXPECT_TRUE (window->askToSaveChanges());
    EXPECT_EQ (prompts->saveQuestions.size(), 2u);
}

// "Send Mapping: Done!" is no warning: the system's box shows the information icon, a failure the warning icon.
TEST (NativeUserPromptsTest, ANoticeShowsTheInformationIconAndAWarningTheWarningIcon)
{
    NativeUserPrompts prompts;

    const std::tuple<const char*, std::function<void()>, juce::MessageBoxIconType> cases[] {
        { "Notice under test", [&] { prompts.showNotice ("Notice under test", "Done!"); }, juce::MessageBoxIconType::InfoIcon },
        { "Warning under test", [&] { prompts.showWarning ("Warning under test", "No device selected"); }, juce::MessageBoxIconType::WarningIcon },
    };

    for (const auto& [title, show, icon] : cases)
    {
        SCOPED_TRACE (title);
        show();
        juce::AlertWindow* alert = nullptr;
        ASSERT_TRUE (dispatchUntil ([&] { return (alert = findAlertWindow (title)) != nullptr; }));
        EXPECT_EQ (alert->getAlertType(), icon);
        alert->exitModalState (0);
        EXPECT_TRUE (dispatchUntil ([&] { return findAlertWindow (title) == nullptr; }));
    }
}

// The questions, made by the editor itself so that they belong to its window, show the icon and buttons
// they always had, and each button gives its answer.
TEST (NativeUserPromptsTest, EachButtonOfTheQuestionsGivesItsAnswer)
{
    juce::Component editorWindow;
    editorWindow.setSize (300, 200);
    editorWindow.addToDesktop (0);
    NativeUserPrompts prompts (&editorWindow);

    auto save = [&] (const char* title)
    {
        switch (prompts.askToSave (title, "Save it?"))
        {
            case UserPrompts::SaveChoice::save:    return juce::String ("save");
            case UserPrompts::SaveChoice::discard: return juce::String ("discard");
            default:                               return juce::String ("cancel");
        }
    };
    auto replace = [&] (const char* title) { return juce::String (prompts.askToReplace (title, "Replace it?") ? "replace" : "cancel"); };

    struct Case { const char* title; std::function<juce::String (const char*)> ask; const char* button; const char* answer;
                  juce::StringArray buttons; juce::MessageBoxIconType icon; };
    const Case cases[] {
        { "Unsaved Mapping 1", save, "Save", "save", { "Save", "Discard", "Cancel" }, juce::MessageBoxIconType::QuestionIcon },
        { "Unsaved Mapping 2", save, "Discard", "discard", { "Save", "Discard", "Cancel" }, juce::MessageBoxIconType::QuestionIcon },
        { "Unsaved Mapping 3", save, "Cancel", "cancel", { "Save", "Discard", "Cancel" }, juce::MessageBoxIconType::QuestionIcon },
        { "Save Mapping 1", replace, "Replace", "replace", { "Replace", "Cancel" }, juce::MessageBoxIconType::WarningIcon },
        { "Save Mapping 2", replace, "Cancel", "cancel", { "Replace", "Cancel" }, juce::MessageBoxIconType::WarningIcon },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        juce::StringArray shownButtons;
        auto shownIcon = juce::MessageBoxIconType::NoIcon;
        juce::Timer::callAfterDelay (10, [&]
        {
            if (auto* alert = findAlertWindow (c.title))
            {
                shownButtons = buttonsOf (*alert);
                shownIcon = alert->getAlertType();
            }
        });
        pressWhenShown (c.title, c.button);

        EXPECT_EQ (c.ask (c.title), c.answer);
        EXPECT_EQ (shownButtons, c.buttons);
        EXPECT_EQ (shownIcon, c.icon);
        EXPECT_TRUE (dispatchUntil ([&] { return findAlertWindow (c.title) == nullptr; }));
    }
}

} // namespace omro::test

namespace omro::test
{

// In the Save / Discard / Cancel question the button the keys would press is marked plainly, and only it.
TEST (NativeUserPromptsTest, TheFocusedButtonOfTheQuestionIsMarked)
{
    juce::Component editorWindow;
    editorWindow.setSize (300, 200);
    editorWindow.addToDesktop (0);
    NativeUserPrompts prompts (&editorWindow);

    // How many pixels of the button are of the mark's colour.
    auto markedPixels = [] (juce::Component& button)
    {
        const auto image = button.createComponentSnapshot (button.getLocalBounds());
        int count = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                count += image.getPixelAt (x, y) == juce::Colour (vexlar::FocusMarkLookAndFeel::markColour) ? 1 : 0;

        return count;
    };

    std::map<juce::String, int> marks;
    juce::String focused;
    juce::Timer::callAfterDelay (20, [&]
    {
        auto* alert = findAlertWindow ("Unsaved Mapping");

        if (alert == nullptr)
            return;

        for (auto* child : alert->getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == "Discard")
                button->grabKeyboardFocus();

        for (auto* child : alert->getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child))
            {
                marks[button->getButtonText()] = markedPixels (*button);
                focused = button->hasKeyboardFocus (false) ? button->getButtonText() : focused;
            }
    });
    pressWhenShown ("Unsaved Mapping", "Cancel");

    EXPECT_EQ (prompts.askToSave ("Unsaved Mapping", "Save it?"), UserPrompts::SaveChoice::cancel);
    ASSERT_EQ (focused, "Discard") << "the button took no focus";
    EXPECT_GT (marks["Discard"], 20);
    EXPECT_EQ (marks["Save"], 0);
    EXPECT_EQ (marks["Cancel"], 0);
}

} // namespace omro::test
