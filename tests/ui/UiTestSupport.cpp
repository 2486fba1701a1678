/*
 * Sets up one shared model for the whole test run and stands in for the dialogs a panel would
 * open. A global environment redirects the settings and store folders before the model exists, and
 * every ModelTest then puts that model back to defaults in its TearDown. The fake prompts record
 * each request and answer it from values the test set beforehand, so a test fills in the answers,
 * drives the panel or file flows, then reads the records. Free helpers find buttons, read combo
 * boxes and build mouse events.
 */
#include "ui/UiTestSupport.h"
#include "support/ScratchFolder.h"
#include "ui/MappingFolder.h"

namespace omro::test
{

namespace
{
    // Points the model's settings into a temporary folder before anything creates the model, and deletes
    // the model (which writes its settings there) and the folder at the end of the run.
    class ModelEnvironment : public ::testing::Environment
    {
    public:
        void SetUp() override
        {
            folder = makeUniqueTemporaryFolder ("omro-ui-tests");
            ZentrolaProX::setSettingsFolderOverride (folder.getChildFile ("settings"));
            MappingFolder::setStoreFolderOverride (folder.getChildFile ("config"));
            ZentrolaProX::getInstance();
        }

        void TearDown() override
        {
            ZentrolaProX::deleteInstance();
            MappingFolder::setStoreFolderOverride ({});
            folder.deleteRecursively();
        }

        juce::File folder;
    };

    // Registered during static initialisation, so it is in place before the tests run. GoogleTest
    // owns the object; this pointer only lets temporaryFolder() reach the folder, which stays
    // empty until SetUp has run.
    ModelEnvironment* environment = static_cast<ModelEnvironment*> (::testing::AddGlobalTestEnvironment (new ModelEnvironment()));
}

// Some tests also call this between the cases of a loop, so it has to leave the model ready for
// more work, not just for the end of a test.
void ModelTest::TearDown()
{
    for (int mode = numSupportedModes; --mode >= 0;)
    {
        // currentMap() follows the model's mode, so the mode has to be switched before its map can
        // be reset. With four modes the loop visits 3, 2, 1, 0.
        model().setMode ((ControlMode) mode);
        currentMap().applyModeDefaults();
    }

    model().setMode (mcpMode);
    model().setProductCode (94);
    model().setDeviceName ({});
    // Comes last, so that nothing the resets above may have recorded is left for the next test.
    model().clearHistory();
}

juce::File ModelTest::temporaryFolder() { return environment->folder; }

//==============================================================================
int FakePrompts::runModal (juce::DialogWindow::LaunchOptions& options)
{
    launchAsync (options);
    // launchAsync has recorded the dialog as not modal and already run onDialog, so the callback
    // still sees modal as false.
    dialogs.back().modal = true;
    return dialogResult;
}

void FakePrompts::launchAsync (juce::DialogWindow::LaunchOptions& options)
{
    dialogs.push_back ({ options.dialogTitle, false, options.useNativeTitleBar, options.resizable,
                         options.useBottomRightCornerResizer, options.escapeKeyTriggersCloseButton,
                         options.content.willDeleteObject(), options.componentToCentreAround });

    // The content stays in options, so it is alive during the callback and its ownership does not
    // change here.
    if (onDialog && options.content != nullptr)
        onDialog (*options.content);
}

juce::File FakePrompts::chooseFileToOpen (const juce::String& title, const juce::String& wildcard)
{
    chooserTitles.add (title);
    chooserWildcards.add (wildcard);
    return onChooseFile != nullptr ? onChooseFile (title) : fileToChoose;
}

juce::File FakePrompts::chooseFileToSave (const juce::String& title, const juce::String& wildcard, const juce::File& proposedFile)
{
    proposedFiles.add (proposedFile);
    // Titles and wildcards of open and save choosers therefore share the same lists, while
    // proposedFiles grows for save choosers alone; their indexes need not match.
    return chooseFileToOpen (title, wildcard);
}

void FakePrompts::showWarning (const juce::String& title, const juce::String& message)
{
    warnings.push_back ({ title, message });
}

void FakePrompts::showNotice (const juce::String& title, const juce::String& message)
{
    notices.push_back ({ title, message });
}

void FakePrompts::showInformation (const juce::String& title, const juce::String& message)
{
    informations.push_back ({ title, message });
}

UserPrompts::SaveChoice FakePrompts::askToSave (const juce::String& title, const juce::String& message)
{
    // Recorded before the answers are looked at, so a question with no answer prepared still
    // counts.
    saveQuestions.push_back ({ title, message });

    if (saveAnswers.empty())
        return SaveChoice::cancel;

    const auto answer = saveAnswers.front();
    saveAnswers.erase (saveAnswers.begin());
    return answer;
}

bool FakePrompts::askToReplace (const juce::String& title, const juce::String& message)
{
    replaceQuestions.push_back ({ title, message });
    return replaceAnswer;
}

bool FakePrompts::askToRestore (const juce::String& title, const juce::String& message)
{
    restoreQuestions.push_back ({ title, message });
    return restoreAnswer;
}

Panel::Panel()
{
    auto fake = std::make_unique<FakePrompts>();
    // Taken before the move, which leaves fake null.
    prompts = fake.get();
    content.setUserPrompts (std::move (fake));
}

//==============================================================================
MappableButton* findControlButton (juce::Component& parent, int id)
{
    for (auto* child : parent.getChildren())
    {
        // The search goes depth first, but not into a MappableButton whose number differs.
        if (auto* button = dynamic_cast<MappableButton*> (child))
        {
            if (button->getControlNumber() == id)
                return button;
        }
        else if (auto* found = findControlButton (*child, id))
        {
            return found;
        }
    }

    return nullptr;
}

juce::StringArray itemTexts (const juce::ComboBox& box)
{
    juce::StringArray texts;

    for (int i = 0; i < box.getNumItems(); ++i)
        texts.add (box.getItemText (i));

    return texts;
}

juce::Button* findButtonWithText (juce::Component& parent, const juce::String& text)
{
    // Looks at direct children only, unlike findControlButton.
    for (auto* child : parent.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child))
            if (button->getButtonText() == text)
                return button;

    return nullptr;
}

juce::MouseEvent mouseEventAt (juce::Component& target, juce::Point<float> position)
{
    const auto now = juce::Time::getCurrentTime();
    // Press and current position and time are the same, with one click and no drag, so the event
    // reads as a click that has not moved.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, {},
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             &target, &target, now, position, now, 1, false);
}

} // namespace omro::test
