#pragma once

#include "ui/MenuBar.h"
#include "ui/ScreenFit.h"
#include <juce_gui_basics/juce_gui_basics.h>

namespace omro
{

// The one top-level window: fixed size, native title bar, the main panel as its content.
class MainWindow : public juce::DocumentWindow,
                   private juce::Timer
{
public:
    explicit MainWindow (const juce::String& title);
    ~MainWindow() override;

    bool keyPressed (const juce::KeyPress& key) override;
    void closeButtonPressed() override;
    void moved() override;
    void resized() override;
    void paint (juce::Graphics&) override;
    void focusGained (FocusChangeType cause) override;
    float getDesktopScaleFactor() const override;

    // Offers to save changed maps before the window goes; false when the user cancels.
    bool askToSaveChanges();
    float getFitScale() const { return fitScale; }

    // Forwarded to the main panel, which asks about changed work as Load File does.
    void openMappingFile (const juce::File& file);

private:
    MenuBar menuBar;
    // Stays empty; the menu is not attached on this platform, so the window shows no menu bar.
    juce::PopupMenu extraAppleMenuItems;
    // Below 1 when the window at its natural size would not fit the screen.
    float fitScale = 1.0f;
    ScreenFit fit;
    int frameChecks = 0;
    bool painted = false;

    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE (MainWindow)
};

} // namespace omro
