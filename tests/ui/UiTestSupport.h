#pragma once

#include "ui/ContentComponent.h"
#include "model/ZentrolaProX.h"
#include <gtest/gtest.h>

namespace omro::test
{

// The model is shared by every test of the program: each test that changes it derives from this fixture,
// which returns all four maps, the working tables, the mode, the product code and the device name to
// their start-up state afterwards.
class ModelTest : public ::testing::Test
{
protected:
    void TearDown() override;
    static ZentrolaProX& model() { return *ZentrolaProX::getInstance(); }
    static MappingTree currentMap() { return MappingTree (model().getCurrentMap()); }
    static juce::File temporaryFolder();
};

// Records what the panel asks for instead of opening dialogs.
class FakePrompts : public UserPrompts
{
public:
    struct Shown { juce::String title, message; };

    // A dialog as the panel asked for it.
    struct Dialog
    {
        juce::String title;
        bool modal, nativeTitleBar, resizable, cornerResizer, escapeCloses, contentOwned;
        juce::Component* centreAround;
    };

    int runModal (juce::DialogWindow::LaunchOptions&) override;
    void launchAsync (juce::DialogWindow::LaunchOptions&) override;
    juce::File chooseFileToOpen (const juce::String& title, const juce::String& wildcard) override;
    juce::File chooseFileToSave (const juce::String& title, const juce::String& wildcard, const juce::File& proposedFile) override;
    void showWarning (const juce::String& title, const juce::String& message) override;
    void showNotice (const juce::String& title, const juce::String& message) override;
    void showInformation (const juce::String& title, const juce::String& message) override;
    SaveChoice askToSave (const juce::String& title, const juce::String& message) override;
    bool askToReplace (const juce::String& title, const juce::String& message) override;
    bool askToRestore (const juce::String& title, const juce::String& message) override;

    // The answers to the save questions, in turn (cancel once they run out).
    std::vector<SaveChoice> saveAnswers;
    std::vector<Shown> saveQuestions;

    // The answer to every replace question, and the questions asked.
    bool replaceAnswer = false;
    std::vector<Shown> replaceQuestions;

    // The answer to every restore question, and the questions asked.
    bool restoreAnswer = false;
    std::vector<Shown> restoreQuestions;

    // What the next modal dialog returns, and what every dialog does with its content before returning.
    int dialogResult = 0;
    std::function<void (juce::Component&)> onDialog;
    juce::File fileToChoose;
    // When set, what a chooser of the given title returns, in place of fileToChoose.
    std::function<juce::File (const juce::String& title)> onChooseFile;
    // What each save chooser proposed, in turn.
    juce::Array<juce::File> proposedFiles;

    std::vector<Dialog> dialogs;
    juce::StringArray chooserTitles, chooserWildcards;
    std::vector<Shown> warnings, informations, notices;
};

// The panel with FakePrompts in place; prompts stays owned by the panel.
struct Panel
{
    Panel();
    ContentComponent content;
    FakePrompts* prompts = nullptr;
};

// Made right after a test's own ports: the panel outlives them, so it lets go of the surface's input,
// which Connect opened on them, before they go.
struct TouchInputReleaser
{
    ContentComponent& content;
    ~TouchInputReleaser() { content.getSurfaceLink().getTouchListener().stop(); }
};

MappableButton* findControlButton (juce::Component& sectionOrPanel, int id);
juce::StringArray itemTexts (const juce::ComboBox& box);
juce::Button* findButtonWithText (juce::Component& parent, const juce::String& text);
juce::MouseEvent mouseEventAt (juce::Component& target, juce::Point<float> position);

} // namespace omro::test
