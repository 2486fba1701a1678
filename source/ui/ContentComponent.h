#pragma once

#include "ui/CommandButton.h"
#include "ui/ControlModeComboBox.h"
#include "ui/ControlMarks.h"
#include "ui/ControlSection.h"
#include "ui/MapComboBox.h"
#include "ui/MappingFileFlows.h"
#include "ui/MixerSection.h"
#include "ui/SurfaceLink.h"
#include "ui/SurfaceNavigation.h"
#include "ui/UndoRedo.h"
#include "ui/UserPrompts.h"
#include "model/ControlModes.h"

namespace omro
{

// The main window's content: the pictures, the on-screen surface, the message editor and the commands.
// It shows and edits the map; what the commands do with files, with the surface and with the model's
// history is MappingFileFlows', SurfaceLink's and UndoRedo's, and the panel shows what they leave.
class ContentComponent : public juce::Component,
                         public juce::Button::Listener,
                         public juce::ComboBox::Listener,
                         public juce::FocusChangeListener,
                         public juce::KeyListener,
                         private SurfaceLink::View
{
public:
    static constexpr int xProductCode = 94;
    static constexpr int xsProductCode = 130;

    ContentComponent();
    ~ContentComponent() override;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    // Keys that a control of the surface left unused, on their way up through its section: the arrows.
    bool keyPressed (const juce::KeyPress&, juce::Component* originatingComponent) override;
    // Tab and Shift+Tab go through getTabStops.
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;

    void layoutSelectors();
    void layoutCommandButtons();
    juce::Rectangle<int> getProductImageArea() const;
    juce::Rectangle<int> getLogoArea() const;
    void drawImages (juce::Graphics&);
    void setXSModel (bool xs);
    bool isXSModel() const override { return isXS; }
    void showAboutBox();
    void showControl (MappableButton& button);
    void fillSelector (MapComboBox& box, MappableButton& button);
    void deselectAllControls();
    // Selects a control of the surface as a click on it does.
    void selectControl (MappableButton& button);
    // Selects the control nearest the selected one in the direction, and gives it the keyboard focus;
    // with none selected, the surface's first control.
    void moveSelection (NavigationDirection direction);
    // What Tab visits, in reading order: the surface (as one stop, its selected control or else its
    // first), the selectors, then the commands; only what is shown and enabled.
    std::vector<juce::Component*> getTabStops();
    MappableButton* getSelectedControl();
    void refresh();
    // Marks the controls that send the same message as another and names them for the selected one.
    void updateSharedMessages();
    // Called whenever the picture is set to a model (true for the XS).
    std::function<void (bool xs)> onModelShown;

    // Load File, Save File and the questions before changed work is lost.
    MappingFileFlows& getFileFlows() { return fileFlows; }
    // Connect, Send Data and the touches of the connected surface.
    SurfaceLink& getSurfaceLink() { return surfaceLink; }
    UndoRedo& getUndoRedo() { return undoRedo; }
    // The text the greyed message editor shows as its tooltip.
    static const juce::String notEditableTip;

    // Marks the panel's control that has the keyboard focus.
    void globalFocusChanged (juce::Component* focused) override;
    juce::Rectangle<int> getFocusMarkArea() const;
    // Where the hover box over the logo or the picture is drawn; empty while there is none.
    juce::Rectangle<int> getHoverBoxArea() const;

    // Replaces the dialogs and message boxes (tests).
    void setUserPrompts (std::unique_ptr<UserPrompts> newPrompts);

    MixerSection& getMixerSection() { return mixerSection; }
    ControlSection& getControlSection() { return controlSection; }
    ControlModeComboBox& getControlModeBox() { return controlModeBox; }
    MapComboBox& getMessageBox() { return messageBox; }
    MapComboBox& getMsgTypeBox() { return msgTypeBox; }
    MapComboBox& getChannelBox() { return channelBox; }
    juce::Label& getMessageLabel() { return messageLabel; }
    juce::Label& getConnectionLabel() { return connectionLabel; }
    ControlMarks& getControlMarks() { return controlMarks; }
    juce::Label& getSharedWithLabel() { return sharedWithLabel; }

private:
    // The surface's controls that a click could select, mixer section first, each in reading order.
    juce::Array<MappableButton*> getSelectableControls();
    void startFirmwareUpgrade();
    // The model's mode in its selector and its map on the surface, after a load or a switch to save.
    void showModelsMode();

    // SurfaceLink::View
    void showModel (bool xs) override;
    void showConnection (const juce::String& text, const juce::String& tooltip) override;
    bool isControlShown (int id) override;
    void showTouchedControls (const juce::Array<int>& ids) override;
    juce::Component* getDialogParent() override { return this; }

    juce::TooltipWindow tooltipWindow { nullptr, 700 };
    juce::Point<float> lastMousePosition;
    juce::Image logoImage;
    juce::Image productImageX;
    juce::Image productImageXS;
    juce::Label controlModeLabel;
    juce::Label messageLabel;
    juce::Label msgTypeLabel;
    juce::Label channelLabel;
    ControlModeComboBox controlModeBox;
    MapComboBox messageBox;
    MapComboBox msgTypeBox;
    MapComboBox channelBox;
    CommandButton saveFileButton;
    CommandButton loadFileButton;
    CommandButton sendDataButton;
    CommandButton firmwareUpgradeButton;
    CommandButton connectButton;
    // Which model the chosen port identifies as, beside Connect.
    juce::Label connectionLabel;
    MixerSection mixerSection;
    ControlSection controlSection;
    ControlMarks controlMarks { { &mixerSection, &controlSection } };
    juce::Label sharedWithLabel;
    bool isXS = false;
    bool logoHovered = false;
    juce::Component::SafePointer<juce::Component> focusedChild;
    // Before the jobs that talk to the user through it.
    std::unique_ptr<UserPrompts> prompts;
    MappingFileFlows fileFlows;
    UndoRedo undoRedo;
    // Last: its input stops before anything it reports to goes.
    SurfaceLink surfaceLink;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContentComponent)
};

} // namespace omro
