/*
 * Drives the editor panel as a user would, with clicks, keys, pointer moves and selector changes,
 * and checks where the effect lands: in the widgets, in the model's map of the mode, in the
 * working tables behind it, and at a simulated surface. Dialogs do not appear; a recording prompts
 * object answers from values the test sets beforehand and keeps what was asked, so answers have to
 * be set before the click that needs them. The model is shared by the whole process while the
 * panel belongs to one test, which is why several tests put the device name, the model shown or
 * the mode back themselves.
 */
#include "ui/UiTestSupport.h"
#include "ui/wizard/WizardTestSupport.h"
#include "ui/AboutComponent.h"
#include "ui/DeviceSelectComponent.h"
#include "ui/MappingFolder.h"
#include "support/NonRegularFiles.h"
#include "device/MidiHex.h"
#include "simulation/SimulatedSurface.h"
#include "simulation/VirtualMidiPorts.h"
#include "simulation/SimulatedDevices.h"

namespace omro::test
{

namespace
{
    // Googletest makes a new fixture object for each test, so the panel and its recorded prompts
    // start fresh, while the model behind them is the process-wide one.
    class ContentComponentTest : public ModelTest
    {
    protected:
        // A click as the mouse makes it: the button's listeners hear of it from the message loop.
        static void click (juce::Button& button)
        {
            button.triggerClick();
            // 20 ms of dispatching delivers the posted click; without it the checks after a click
            // would run before the button's listeners had been called.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        }

        // The id has to belong to a control on the panel: the assertion stops a debug build alone,
        // and the pointer is dereferenced either way.
        MappableButton& control (int id)
        {
            auto* button = findControlButton (panel.content, id);
            jassert (button != nullptr);
            return *button;
        }

        // The mode's number is used as the item index, so the selector's order has to match the
        // enum; User Defined, for one, is index 3. The synchronous notification means that the
        // panel has switched when this returns. Choosing the item already shown sends no
        // notification, so it switches nothing.
        void selectMode (ControlMode mode)
        {
            panel.content.getControlModeBox().setSelectedItemIndex (mode, juce::sendNotificationSync);
        }

        // The text has to be that of an existing button, as the result is dereferenced unchecked.
        juce::Button& command (const juce::String& text) { return *findButtonWithText (panel.content, text); }

        // Paints the whole panel with its children into a new image at scale 1, so the coordinates
        // are the panel's own and the colour reflects the state at the moment of the call.
        juce::Colour pixelAt (int x, int y)
        {
            return panel.content.createComponentSnapshot (panel.content.getLocalBounds()).getPixelAt (x, y);
        }

        Panel panel;
    };

    // Tells a hover box from what lies under it. The window background 0xeeeeee stays below the
    // limit, 0xee being less than 0xf0, and the panel's fill 0xc8c8c8 is darker still.
    bool isWhitish (juce::Colour c) { return c.getRed() > 0xf0 && c.getGreen() > 0xf0 && c.getBlue() > 0xf0; }
}

// Pins the start-up layout pixel by pixel, so moving a child means changing the tables here as
// well.
TEST_F (ContentComponentTest, StartsWithTheXModelAndItsChildrenInPlace)
{
    auto& content = panel.content;
    EXPECT_EQ (content.getWidth(), 1010);
    EXPECT_EQ (content.getHeight(), 670);
    EXPECT_FALSE (content.isXSModel());
    EXPECT_TRUE (content.getControlSection().isVisible());
    EXPECT_EQ (model().getProductCode(), 94);

    struct Case { juce::Component* child; juce::Rectangle<int> bounds; };
    // The mixer section ends at x = 540, where the control section begins. The selectors and
    // command buttons end at 755 at the latest (555 + 200 and 661 + 94), so they still fit when
    // the panel narrows to the XS width of 760.
    const Case cases[] {
        { &content.getControlModeBox(), {  45, 605, 200, 22 } },
        { &content.getMsgTypeBox(),     { 275, 605, 110, 22 } },
        { &content.getChannelBox(),     { 415, 605, 110, 22 } },
        { &content.getMessageBox(),     { 555, 605, 200, 22 } },
        { &content.getMessageLabel(),   { 555, 585, 200, 22 } },
        { &command ("Firmware Upgrade"), {  65, 637,  94, 23 } },
        { &command ("Connect"),          { 343, 637,  94, 23 } },
        { &command ("Send Data"),        { 449, 637,  94, 23 } },
        { &command ("Load File"),        { 555, 637,  94, 23 } },
        { &command ("Save File"),        { 661, 637,  94, 23 } },
        { &content.getMixerSection(),   {   0,  66, 540, 500 } },
        { &content.getControlSection(), { 540,  22, 450, 670 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.child->getName() + " " + c.bounds.toString());
        EXPECT_EQ (c.child->getBounds(), c.bounds);
        EXPECT_TRUE (c.child->isVisible());
    }

    struct Caption { const char* text; juce::Rectangle<int> bounds; };
    const Caption captions[] {
        { "Control Mode", {  45, 585, 200, 22 } },
        { "Msg Type",     { 275, 585, 110, 22 } },
        { "Channel",      { 415, 585, 110, 22 } },
        { "Message",      { 555, 585, 200, 22 } },
    };

    for (const auto& c : captions)
    {
        SCOPED_TRACE (c.text);
        const auto children = content.getChildren();
        // The captions are looked up by their text among the panel's direct children; the cast
        // passes over children that are no labels.
        auto* label = std::find_if (children.begin(), children.end(), [&] (juce::Component* child)
        {
            auto* l = dynamic_cast<juce::Label*> (child);
            return l != nullptr && l->getText() == c.text;
        });
        // Checked before the iterator is dereferenced, since a missing caption leaves it at the
        // end.
        ASSERT_NE (label, children.end());
        EXPECT_EQ ((*label)->getBounds(), c.bounds);
        EXPECT_EQ ((*label)->findColour (juce::Label::textColourId), juce::Colours::black);
    }

    EXPECT_EQ (content.getLogoArea(), juce::Rectangle<int> (34, 24, 87, 25));
    EXPECT_EQ (content.getProductImageArea(), juce::Rectangle<int> (204, 24, 196, 42));
    EXPECT_EQ (content.getControlModeBox().getSelectedItemIndex(), 0);
}

// The picture spans x 204 to 400 and y 24 to 66 and keeps that place in both models, so a second
// click on the same spot switches back. The model's product code has to follow the picture, 94 for
// the X and 130 for the XS.
TEST_F (ContentComponentTest, AClickOnTheProductPictureSwitchesBetweenXAndXS)
{
    auto& content = panel.content;

    // Sent straight to the panel's handler, so the change is complete on return and no message
    // loop is needed.
    content.mouseDown (mouseEventAt (content, { 300.0f, 40.0f }));
    EXPECT_TRUE (content.isXSModel());
    EXPECT_EQ (content.getWidth(), 760);
    EXPECT_EQ (content.getHeight(), 670);
    EXPECT_FALSE (content.getControlSection().isVisible());
    EXPECT_EQ (model().getProductCode(), 130);
    EXPECT_EQ (content.getProductImageArea(), juce::Rectangle<int> (204, 24, 196, 42));
    // The command row does not move when the panel narrows.
    EXPECT_EQ (command ("Save File").getBounds(), juce::Rectangle<int> (661, 637, 94, 23));

    // A point near the picture's top left corner, to show that the whole area takes the click.
    content.mouseDown (mouseEventAt (content, { 210.0f, 30.0f }));
    EXPECT_FALSE (content.isXSModel());
    EXPECT_EQ (content.getWidth(), 1010);
    EXPECT_TRUE (content.getControlSection().isVisible());
    EXPECT_EQ (content.getControlSection().getBounds(), juce::Rectangle<int> (540, 22, 450, 670));
    EXPECT_EQ (model().getProductCode(), 94);

    // Elsewhere on the panel a click changes nothing.
    content.mouseDown (mouseEventAt (content, { 450.0f, 40.0f }));
    EXPECT_FALSE (content.isXSModel());
    EXPECT_TRUE (panel.prompts->dialogs.empty());
}

TEST_F (ContentComponentTest, PaintsTheRoundedPanelAcrossItsWidthAndTheSelectedControlInBlue)
{
    auto& content = panel.content;
    const juce::Colour background (0xffeeeeee), fill (0xffc8c8c8), outline (0xffbbbbbb);

    // Points where no child draws: left, bottom and right edge of the rounded panel (12, 12, W - 24, 570).
    struct Case { int x, y; juce::Colour colour; };
    // With W = 1010 the panel's right edge is at 12 + 986 = 998 and its bottom at 12 + 570 = 582.
    // The outline therefore shows at column 997 and row 582, and a few pixels further out the
    // background begins.
    const Case cases[] {
        {   5, 300, background }, {  11, 300, outline }, {  16, 300, fill },
        { 260, 575, fill },       { 260, 582, outline }, { 260, 590, background },
        { 997, 300, outline },    { 1003, 300, background },
    };

    for (const auto& c : cases)
        EXPECT_EQ (pixelAt (c.x, c.y), c.colour) << c.x << ", " << c.y;

    // The Mon button of strip 1 (control 33) has no text of its own: its face shows the button colours.
    const juce::Point<int> monFace { 49, 158 };
    EXPECT_EQ (pixelAt (monFace.x, monFace.y), juce::Colour (0xff222222));

    // The panel's listener method is called directly, which selects the control at once and leaves
    // out the button's own mouse handling.
    content.buttonClicked (&control (33));
    const auto selected = pixelAt (monFace.x, monFace.y);
    // Alpha 0x80 lets about half of the panel's fill through the blue, whose saturation is cut to
    // nine tenths. The blend is over the fill and not over the dark face, so a selected button no
    // longer shows 0x222222.
    const auto expected = fill.overlaidWith (juce::Colour (0x804455a8).withMultipliedSaturation (0.9f));
    // Two steps of tolerance per channel allow for rounding in the blend.
    EXPECT_NEAR (selected.getRed(), expected.getRed(), 2);
    EXPECT_NEAR (selected.getGreen(), expected.getGreen(), 2);
    EXPECT_NEAR (selected.getBlue(), expected.getBlue(), 2);

    // The panel follows the XS width.
    content.setXSModel (true);
    // Now W = 760, so the right edge is at 12 + 736 = 748: column 747 is outline and 753
    // background.
    EXPECT_EQ (pixelAt (747, 300), outline);
    EXPECT_EQ (pixelAt (753, 300), background);
}

// The area that reacts starts at x = 34 and is 87 wide, so x = 28 is outside it and x = 115
// inside. Hover and click have to agree on that area.
TEST_F (ContentComponentTest, TheLogoAreaLiesTenPixelsRightOfTheDrawnLogo)
{
    auto& content = panel.content;
    // This point lies 32 pixels right of and 9 below the pointer used next, much as (150, 49) does
    // for the pointer at x = 115, so a box shown by mistake would cover it.
    const auto background = pixelAt (60, 49);
    EXPECT_FALSE (isWhitish (background));

    // Over the drawn logo's leftmost pixels: no hover box, no about box.
    content.mouseMove (mouseEventAt (content, { 28.0f, 40.0f }));
    EXPECT_EQ (pixelAt (60, 49), background);
    content.mouseDown (mouseEventAt (content, { 28.0f, 40.0f }));
    EXPECT_TRUE (panel.prompts->dialogs.empty());

    // Just right of the drawn logo: the box, and a click launches the about box without waiting.
    content.mouseMove (mouseEventAt (content, { 115.0f, 40.0f }));
    EXPECT_TRUE (isWhitish (pixelAt (150, 49)));
    EXPECT_FALSE (isWhitish (pixelAt (150, 29)));   // the box starts 10 pixels above the pointer

    // The type is looked at inside the callback, while the component is certain to exist.
    bool showsAboutComponent = false;
    panel.prompts->onDialog = [&] (juce::Component& c) { showsAboutComponent = dynamic_cast<AboutComponent*> (&c) != nullptr; };
    content.mouseDown (mouseEventAt (content, { 115.0f, 40.0f }));
    ASSERT_EQ (panel.prompts->dialogs.size(), 1u);
    const auto& about = panel.prompts->dialogs[0];
    EXPECT_EQ (about.title, "About This Omro");
    EXPECT_TRUE (showsAboutComponent);
    // A dialog that nobody waits for has to own its content, because the code that launched it has
    // long returned when the user closes it.
    EXPECT_FALSE (about.modal);
    EXPECT_TRUE (about.contentOwned);
    EXPECT_TRUE (about.escapeCloses);
    EXPECT_FALSE (about.nativeTitleBar);
    EXPECT_FALSE (about.resizable);
    EXPECT_FALSE (about.cornerResizer);
    EXPECT_EQ (about.centreAround, nullptr);
    EXPECT_FALSE (isWhitish (pixelAt (150, 49)));   // the click clears the hover box

    // Over the product picture, whichever model is shown; leaving the panel clears the box.
    content.mouseMove (mouseEventAt (content, { 300.0f, 60.0f }));
    // The probe is 180 pixels right of the pointer, so the picture's box has to reach that far.
    EXPECT_TRUE (isWhitish (pixelAt (480, 68)));
    content.mouseExit (mouseEventAt (content, { 300.0f, 60.0f }));
    EXPECT_FALSE (isWhitish (pixelAt (480, 68)));
}

// Selection is exclusive: the second click has to release the first button without a further click
// on it.
TEST_F (ContentComponentTest, AClickSelectsOneControlAndShowsIt)
{
    auto& content = panel.content;
    EXPECT_EQ (content.getSelectedControl(), nullptr);

    click (control (1));
    click (control (50));

    EXPECT_FALSE (control (1).getToggleState());
    EXPECT_TRUE (control (50).getToggleState());
    EXPECT_EQ (content.getSelectedControl(), &control (50));
    // For notes the item index is the data byte. 57 is 4 octaves of 12 and 9 semitones, and with
    // octaves counted from -1 that gives A(3).
    EXPECT_EQ (content.getMessageBox().getSelectedItemIndex(), 57);   // factory note of id 50
    EXPECT_EQ (content.getMessageBox().getText(), "57)  A(3)  F4");
    EXPECT_EQ (control (50).getTooltip(), control (50).getHoverText());

    // Command buttons do not select anything.
    vexlar::test::FakeWizardPrompts wizardPrompts;
    // Cancelling the warning keeps the wizard from opening, so the click can be tested for its
    // effect on the selection alone.
    wizardPrompts.okCancelAnswer = false;
    const vexlar::ScopedWizardPrompts scopedWizardPrompts (wizardPrompts);
    click (command ("Firmware Upgrade"));
    EXPECT_EQ (content.getSelectedControl(), &control (50));
}

// The wizard comes after its warning, for the product whose picture is shown, in online mode.
TEST_F (ContentComponentTest, FirmwareUpgradeOpensTheWizardForTheProductShown)
{
    vexlar::test::FakeWizardPrompts wizardPrompts;
    const vexlar::ScopedWizardPrompts scopedWizardPrompts (wizardPrompts);
    juce::Array<int> codes;
    // Runs in place of the wizard's modal loop, and the 0 it returns stands as the wizard's
    // result. The product code is read here because the wizard exists just for the length of the
    // call.
    wizardPrompts.onWizard = [&] (vexlar::FirmwareUpgradeComponent& wizard)
    {
        EXPECT_TRUE (wizard.isOnlineMode());
        codes.add (wizard.getProductCode());
        return 0;
    };

    click (command ("Firmware Upgrade"));
    // Switching the picture between two clicks shows that the code is read at the click and not
    // once at start-up.
    panel.content.setXSModel (true);
    click (command ("Firmware Upgrade"));
    panel.content.setXSModel (false);

    // One warning per click, and the codes below keep the order of the clicks.
    ASSERT_EQ (wizardPrompts.questions.size(), 2u);
    EXPECT_EQ (wizardPrompts.questions[0].title, "Firmware Upgrader about to start");
    EXPECT_EQ (codes, juce::Array<int> ({ 94, 130 }));

    // Cancel at the warning opens nothing.
    wizardPrompts.okCancelAnswer = false;
    click (command ("Firmware Upgrade"));
    // Still the two runs from above.
    EXPECT_EQ (wizardPrompts.wizardsRun, 2);
}

// The wizard's Connect offers the surface the editor is connected to first, wherever it is listed.
TEST_F (ContentComponentTest, TheWizardsConnectPreselectsTheEditorsSurface)
{
    vexlar::SimulatedDevices devices;
    ScopedMidiPorts scopedPorts (devices.getPorts());
    vexlar::test::FakeWizardPrompts wizardPrompts;
    const vexlar::ScopedWizardPrompts scopedWizardPrompts (wizardPrompts);
    wizardPrompts.onWizard = [&] (vexlar::FirmwareUpgradeComponent& wizard)
    {
        wizardPrompts.deviceChoices = { "" };
        // Connect is pressed from within the callback, as the wizard is gone once the click on
        // Firmware Upgrade returns.
        wizard.connectClicked();
        return 0;
    };

    // Guards the test itself: were the XS listed first, preselecting simply the first port would
    // pass as well.
    ASSERT_EQ (getSurfaceOutputNames().indexOf ("Zentrola Pro XS"), 1) << "the XS is to be listed after the X";
    model().setDeviceName ("Zentrola Pro XS");
    click (command ("Firmware Upgrade"));
    // The model outlives the test, so the device name is taken out again.
    model().setDeviceName ({});
    EXPECT_EQ (wizardPrompts.preselectedDevices, juce::StringArray ("Zentrola Pro XS"));
}

// Walks controls of different kinds through the four modes and compares the whole editor row:
// caption, lists, selected items and whether they can be changed.
TEST_F (ContentComponentTest, TheEditorShowsTheSelectedControlInEveryMode)
{
    auto& content = panel.content;
    // Buttons offer three message types, the other controls two, so the same item number means
    // different types: item 2 is CC on a button and Pitch on a fader.
    const juce::StringArray buttonTypes { "1) Note", "2) CC", "3) Program" };
    const juce::StringArray otherTypes { "1) CC", "2) Pitch" };

    struct Case
    {
        ControlMode mode;
        int id;
        const char* caption;
        bool enabled;
        int channelIndex, typeIndex, messageCount, messageIndex;
    };

    // An index of -1 stands for nothing selected, as HUI functions have neither channel nor type.
    // In MCP the faders are told apart by channel: fader 104 shows channel index 0 and fader 112
    // index 8. User Defined opens the selectors for control 1 but not for 43, 46 and 75, so the
    // mode alone does not decide that they can be edited.
    const Case cases[] {
        { mcpMode,           1, "Message",  false,  0,  0, 128,   0 },
        { mcpMode,         104, "Message",  false,  0,  1, 128,   0 },
        { mcpMode,         112, "Message",  false,  8,  1, 128,   0 },
        { logicMode,        41, "Function", false,  0,  0, 128,  52 },
        { userDefinedMode,   1, "Message",  true,   0,  0, 128,   0 },
        { userDefinedMode, 103, "Message",  true,   0,  0, 128,  60 },
        { userDefinedMode,  43, "Message",  false,  0,  0, 128,  88 },   // locked
        { userDefinedMode,  46, "Message",  false,  0,  0, 128,   0 },
        { userDefinedMode,  75, "Message",  false,  0,  0, 128,   0 },
        { huiMode,           1, "Function", false, -1, -1,  95,   1 },
        { huiMode,          95, "Function", false, -1, -1,   8,   0 },
        { huiMode,         103, "Function", false, -1, -1,   1,   0 },
        { huiMode,         104, "Function", false, -1, -1,  16,   0 },
        { huiMode,         112, "Function", false, -1, -1,   2,   0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (modeDisplayName (c.mode) + " id " + juce::String (c.id));
        selectMode (c.mode);
        // The click follows the mode change, since the mode decides what the selected control
        // shows.
        click (control (c.id));

        EXPECT_EQ (content.getMessageLabel().getText(), juce::String (c.caption));

        EXPECT_EQ (content.getChannelBox().getNumItems(), 16);
        EXPECT_EQ (content.getChannelBox().getSelectedItemIndex(), c.channelIndex);
        EXPECT_EQ (itemTexts (content.getMsgTypeBox()), isButtonControl (c.id) ? buttonTypes : otherTypes);
        EXPECT_EQ (content.getMsgTypeBox().getSelectedItemIndex(), c.typeIndex);
        EXPECT_EQ (content.getMessageBox().getNumItems(), c.messageCount);
        // The box keeps one value beside each item, and the two lists have to stay the same
        // length.
        EXPECT_EQ (content.getMessageBox().getValues().size(), c.messageCount);
        EXPECT_EQ (content.getMessageBox().getSelectedItemIndex(), c.messageIndex);

        EXPECT_EQ (content.getChannelBox().isEnabled(), c.enabled);
        EXPECT_EQ (content.getMsgTypeBox().isEnabled(), c.enabled);
        EXPECT_EQ (content.getMessageBox().isEnabled(), c.enabled);

        if (c.channelIndex < 0)
        {
            // With no item selected the box has to be blank and not keep the text of the control
            // shown before.
            EXPECT_EQ (content.getChannelBox().getText(), "");
        }
    }

    selectMode (mcpMode);
    click (control (1));
    EXPECT_EQ (content.getMessageBox().getItemText (0), "0)  C(-1)  REC.1");
    selectMode (huiMode);
    EXPECT_EQ (content.getMessageBox().getItemText (0), "0) (nil)");
    // In HUI the position in the list is not the value: the 95 items end at index 94, yet the last
    // one stands for 112. Code that reads the box has to go through getValues.
    EXPECT_EQ (content.getMessageBox().getValues().getLast(), 112);
}

// An edit has to reach both the map's node, which is what gets saved, and the working table of the
// mode. Both are read after the edits, so that neither can fall behind.
TEST_F (ContentComponentTest, EditsInUserDefinedWriteTheNodeAndTheWorkingTable)
{
    auto& content = panel.content;
    selectMode (userDefinedMode);
    click (control (1));

    // Item ids count from 1, so id 5 is channel 5 itself, and id 2 in the next line is the second
    // type, CC.
    content.getChannelBox().setSelectedId (5, juce::sendNotificationSync);
    content.getMsgTypeBox().setSelectedId (2, juce::sendNotificationSync);

    // The message list now names controllers and still shows the data byte.
    EXPECT_EQ (content.getMessageBox().getItemText (7), "7) Volume*(GM)");
    // A change of type keeps the data byte: control 1 had note 0 and now has controller 0.
    EXPECT_EQ (content.getMessageBox().getSelectedItemIndex(), 0);
    EXPECT_EQ (control (1).getButtonText(), "CC0");

    // Chosen by index this time: in this mode index 7 is data byte 7, while its id would not be
    // the same number.
    content.getMessageBox().setSelectedItemIndex (7, juce::sendNotificationSync);

    const auto node = currentMap().findControl (1);
    EXPECT_EQ ((int) node[ids::chan], 5);
    EXPECT_EQ (node[ids::type].toString(), "cc");
    EXPECT_EQ ((int) node[ids::value], 7);
    EXPECT_EQ (tableChannel (userDefinedMode, 1), 5);
    EXPECT_EQ (tableType (userDefinedMode, 1), MessageType::cc);
    EXPECT_EQ (tableData (userDefinedMode, 1), 7);
    EXPECT_EQ (control (1).getButtonText(), "CC7");

    // A fader's second type is Pitch, its first CC.
    click (control (105));
    // On a fader id 1 is CC and id 2 Pitch, so the meaning of the id has to be worked out from the
    // kind of control.
    content.getMsgTypeBox().setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (tableType (userDefinedMode, 105), MessageType::cc);
    EXPECT_EQ (currentMap().findControl (105)[ids::type].toString(), "cc");
    content.getMsgTypeBox().setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (tableType (userDefinedMode, 105), MessageType::pitch);
    // Control 105 is the second fader, the faders starting at 104, and its caption counts
    // accordingly.
    EXPECT_EQ (control (105).getButtonText(), "PB.2");

    // A button's third type is Program.
    click (control (2));
    content.getMsgTypeBox().setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (tableType (userDefinedMode, 2), MessageType::program);
    // The data byte survives the change of type here too: control 2 had note 1 and becomes program
    // 1.
    EXPECT_EQ (control (2).getButtonText(), "PC1");

    // The other modes' maps keep their messages.
    EXPECT_EQ (tableType (mcpMode, 1), MessageType::note);
}

TEST_F (ContentComponentTest, WithoutASelectedControlTheEditorBoxesChangeNothing)
{
    auto& content = panel.content;
    selectMode (userDefinedMode);
    // A ValueTree is a handle on shared data. A plain assignment would follow later changes and
    // compare equal to itself, so a deep copy is taken.
    const auto before = model().getCurrentMap().createCopy();

    for (auto* box : { &content.getChannelBox(), &content.getMsgTypeBox(), &content.getMessageBox() })
    {
        // An item is added so that there is something to select and the change really is notified;
        // selecting an id that the box does not have would test nothing.
        box->addItem ("9) x", 9);
        box->setSelectedId (9, juce::sendNotificationSync);
    }

    EXPECT_TRUE (model().getCurrentMap().isEquivalentTo (before));
}

// The reset goes for the map, the table, the button's caption and the editor row together, while
// the button stays selected.
TEST_F (ContentComponentTest, TheRKeyResetsTheCurrentMappingAndKeepsTheSelection)
{
    auto& content = panel.content;
    selectMode (userDefinedMode);
    click (control (1));
    content.getMsgTypeBox().setSelectedId (2, juce::sendNotificationSync);
    content.getMessageBox().setSelectedItemIndex (7, juce::sendNotificationSync);
    ASSERT_EQ (control (1).getButtonText(), "CC7");

    // Both letter cases are tried. The second pass resets a map that is already at its defaults
    // and must leave the same result.
    for (auto key : { juce::KeyPress ('r'), juce::KeyPress ('R') })
    {
        EXPECT_FALSE (content.keyPressed (key));    // the key travels on to the window

        const auto node = currentMap().findControl (1);
        EXPECT_EQ (node[ids::type].toString(), "note");
        EXPECT_EQ ((int) node[ids::value], 0);
        EXPECT_EQ (tableType (userDefinedMode, 1), MessageType::note);
        EXPECT_EQ (control (1).getButtonText(), " C(-1)");
        EXPECT_TRUE (control (1).getToggleState());
        EXPECT_EQ (content.getMsgTypeBox().getSelectedItemIndex(), 0);
        // The list is back to note names: 7 semitones above C(-1) is G(-1).
        EXPECT_EQ (content.getMessageBox().getItemText (7), "7)  G(-1)  REC.8");
    }

    // The reset happens without a message box.
    EXPECT_TRUE (panel.prompts->informations.empty());
}

// The key is acted on and still reported as unused, in either letter case, and another letter
// opens nothing.
TEST_F (ContentComponentTest, TheIKeyShowsTheSystemReport)
{
    EXPECT_FALSE (panel.content.keyPressed (juce::KeyPress ('i')));
    ASSERT_EQ (panel.prompts->informations.size(), 1u);
    EXPECT_EQ (panel.prompts->informations[0].title, "System Infomation:");
    EXPECT_TRUE (panel.prompts->informations[0].message.startsWith ("Time and date:    "));

    panel.content.keyPressed (juce::KeyPress ('I'));
    EXPECT_EQ (panel.prompts->informations.size(), 2u);
    panel.content.keyPressed (juce::KeyPress ('x'));
    EXPECT_EQ (panel.prompts->informations.size(), 2u);
}

// Control 113 is chosen because it is User A, the switch that HUI disables: the selection has to
// survive even on a disabled button.
TEST_F (ContentComponentTest, AModeChangeKeepsTheSelectionAndShowsItInTheNewMode)
{
    auto& content = panel.content;
    click (control (113));

    selectMode (huiMode);
    EXPECT_EQ (model().getMode(), huiMode);
    EXPECT_TRUE (control (113).getToggleState());
    EXPECT_EQ (content.getMessageLabel().getText(), "Function");
    // The same control has a different list in each mode, so the boxes are refilled and not merely
    // reselected.
    EXPECT_EQ (content.getMessageBox().getNumItems(), 95);
    EXPECT_EQ (content.getChannelBox().getSelectedItemIndex(), -1);
    EXPECT_FALSE (content.getMixerSection().getUserAButton().isEnabled());
    EXPECT_FALSE (content.getMixerSection().getUserBButton().isEnabled());
    EXPECT_EQ (control (1).getButtonText(), "REC.1");

    selectMode (logicMode);
    EXPECT_TRUE (control (113).getToggleState());
    EXPECT_EQ (content.getMessageBox().getSelectedItemIndex(), 102);
    EXPECT_TRUE (content.getMixerSection().getUserAButton().isEnabled());
    // Leaving HUI has to enable the two switches again.
    EXPECT_TRUE (content.getMixerSection().getUserBButton().isEnabled());
    EXPECT_EQ (control (113).getButtonText(), "User A");
}

// Goes once round: edit, save, reset, change mode, load. The load has to bring back the mode, the
// value and the editor row, with the same control still selected.
TEST_F (ContentComponentTest, SaveAndLoadGoThroughTheModelAndRefreshTheEditor)
{
    auto& content = panel.content;
    auto& prompts = *panel.prompts;
    const auto file = temporaryFolder().getChildFile ("edited.omro");

    selectMode (userDefinedMode);
    click (control (1));
    content.getMsgTypeBox().setSelectedId (2, juce::sendNotificationSync);
    content.getMessageBox().setSelectedItemIndex (7, juce::sendNotificationSync);

    prompts.fileToChoose = file;
    click (command ("Save File"));
    EXPECT_EQ (prompts.chooserTitles, juce::StringArray ("Save Mapping"));
    EXPECT_EQ (prompts.chooserWildcards, juce::StringArray ("*.omro"));
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_TRUE (prompts.warnings.empty());

    // After the reset and the change of mode nothing of the edit is on show, so what the load
    // brings back must come from the file.
    content.keyPressed (juce::KeyPress ('r'));
    selectMode (mcpMode);
    ASSERT_EQ (control (1).getButtonText(), " C(-1)");

    // The reset since the save is about to be replaced by the file: asked about, and discarded.
    prompts.saveAnswers = { UserPrompts::SaveChoice::discard };
    click (command ("Load File"));
    EXPECT_EQ (prompts.chooserTitles[1], "Load Mapping");
    EXPECT_EQ (prompts.saveQuestions.size(), 1u);
    EXPECT_TRUE (prompts.warnings.empty());
    EXPECT_EQ (model().getMode(), userDefinedMode);
    // Index 3 is User Defined: the selector has to follow the mode named in the file.
    EXPECT_EQ (content.getControlModeBox().getSelectedItemIndex(), 3);
    EXPECT_EQ (control (1).getButtonText(), "CC7");
    EXPECT_TRUE (control (1).getToggleState());
    EXPECT_EQ (content.getMessageBox().getSelectedItemIndex(), 7);
    EXPECT_TRUE (content.getMessageBox().isEnabled());

    // A file the model rejects: its message under "Load Mapping", then the file and the reason; the editor
    // refreshed all the same.
    const auto bad = temporaryFolder().getChildFile ("bad.omro");
    // Well-formed XML, but with no controls in it, so the file gets past the parser and has to be
    // rejected as incomplete.
    bad.replaceWithText ("<map mode=\"mackie\"/>");
    const auto missing = temporaryFolder().getChildFile ("missing.omro");
    const std::pair<juce::File, juce::String> rejected[] =
    {
        { bad, ": is not a complete mapping" },
        { missing, ": no such file" },
    };

    for (const auto& [file, reason] : rejected)
    {
        // Cleared on each pass, so the count of one below belongs to this file alone.
        prompts.warnings.clear();
        prompts.fileToChoose = file;
        click (command ("Load File"));
        ASSERT_EQ (prompts.warnings.size(), 1u);
        EXPECT_EQ (prompts.warnings[0].title, "Load Mapping");
        const auto lines = juce::StringArray::fromLines (prompts.warnings[0].message);
        ASSERT_EQ (lines.size(), 2) << prompts.warnings[0].message;
        EXPECT_EQ (lines[0], "Could not load mapping data");
        EXPECT_TRUE (lines[1].startsWith (file.getFullPathName() + reason)) << lines[1];
        // After a rejected file the selector and the model must still name the same mode.
        EXPECT_EQ (content.getControlModeBox().getSelectedItemIndex(), (int) model().getMode());
    }

    // A dismissed chooser changes nothing.
    const auto before = model().getCurrentMap().createCopy();
    // An empty File is how the recorded chooser reports that the user dismissed it.
    prompts.fileToChoose = juce::File();
    click (command ("Load File"));
    click (command ("Save File"));
    // The one warning is that of the last rejected file; the two dismissed choosers added none.
    EXPECT_EQ (prompts.warnings.size(), 1u);
    EXPECT_TRUE (model().getCurrentMap().isEquivalentTo (before));
}

TEST_F (ContentComponentTest, ConnectRemembersTheChosenPortAndSendDataDeliversTheMapping)
{
    VirtualMidiPorts ports;
    SimulatedSurface surface ("Zentrola Pro X");
    ports.attach (surface);
    // Declared after ports, so the redirection ends before the ports are destroyed.
    ScopedMidiPorts scopedPorts (ports);
    const TouchInputReleaser releaser { panel.content };

    auto& content = panel.content;
    auto& prompts = *panel.prompts;

    // Before any device is chosen the model's failure is shown.
    click (command ("Send Data"));
    ASSERT_EQ (prompts.warnings.size(), 1u);
    EXPECT_EQ (prompts.warnings[0].title, "Send Mapping");
    EXPECT_EQ (prompts.warnings[0].message, "No device selected\nClick Connect to choose the surface.");

    // A cancelled chooser leaves the device as it was.
    prompts.dialogResult = 0;
    click (command ("Connect"));
    ASSERT_EQ (prompts.dialogs.size(), 1u);
    EXPECT_EQ (prompts.dialogs[0].title, "Select your device");
    EXPECT_TRUE (prompts.dialogs[0].modal);
    // The opposite of the about box: this dialog is waited for, so the chooser stays with the
    // caller, which reads the selection after the dialog has closed.
    EXPECT_FALSE (prompts.dialogs[0].contentOwned);
    EXPECT_TRUE (prompts.dialogs[0].nativeTitleBar);
    EXPECT_TRUE (prompts.dialogs[0].escapeCloses);
    EXPECT_FALSE (prompts.dialogs[0].resizable);
    EXPECT_EQ (prompts.dialogs[0].centreAround, &content);
    EXPECT_EQ (model().getDeviceName(), "");

    juce::String offered;
    prompts.dialogResult = 1;
    // Reads the preselected device while the dialog is up. Casting to a reference throws if the
    // content is some other component, which fails the test.
    prompts.onDialog = [&] (juce::Component& chooser)
    {
        offered = dynamic_cast<DeviceSelectComponent&> (chooser).getSelectedDeviceName();
    };
    click (command ("Connect"));
    EXPECT_EQ (offered, "Zentrola Pro X");
    EXPECT_EQ (model().getDeviceName(), "Zentrola Pro X");
    EXPECT_EQ (surface.getNumMessagesReceived(), 0);    // connecting opens nothing

    selectMode (userDefinedMode);
    click (control (1));
    content.getChannelBox().setSelectedId (5, juce::sendNotificationSync);
    content.getMsgTypeBox().setSelectedId (2, juce::sendNotificationSync);
    content.getMessageBox().setSelectedItemIndex (7, juce::sendNotificationSync);

    click (command ("Send Data"));
    // Delivery to the surface takes place apart from the click, so it has to be waited for before
    // the surface is asked what it got.
    ports.waitUntilDelivered();
    // It worked: the information box, not a second warning.
    EXPECT_EQ (prompts.warnings.size(), 1u);
    ASSERT_EQ (prompts.notices.size(), 1u);
    EXPECT_EQ (prompts.notices[0].title, "Send Mapping");
    EXPECT_EQ (prompts.notices[0].message, "Done!");

    const auto transfer = surface.getLastTransfer();
    EXPECT_TRUE (transfer.isGood()) << transfer.problems.joinIntoString ("; ");
    // The mode travels as its number, and User Defined is 3.
    EXPECT_EQ (transfer.mode, 3);
    EXPECT_EQ (transfer.productCode, 94);
    EXPECT_EQ (transfer.control (1).channel, 5);
    EXPECT_EQ (transfer.control (1).typeCode, 2);     // CC
    EXPECT_EQ (transfer.control (1).value, 7);
    // An untouched control beside the edited one: control 2 keeps its factory note 1, so the edit
    // did not spill over.
    EXPECT_EQ (transfer.control (2).value, 1);
}

// Connecting sets three things together: the device name, the model on show and the product code.
// A later switch by hand separates them again, and then sending has to be refused.
TEST_F (ContentComponentTest, APortThatNamesItsModelDecidesWhatIsShownAndSent)
{
    // The devices of --simulate.
    vexlar::SimulatedDevices devices;
    auto& ports = devices.getPorts();
    auto& x = devices.getX().getSurface();
    auto& xs = devices.getXS().getSurface();
    ScopedMidiPorts scopedPorts (ports);
    const TouchInputReleaser releaser { panel.content };

    auto& content = panel.content;
    auto& prompts = *panel.prompts;
    prompts.dialogResult = 1;

    auto connectTo = [&] (const juce::String& name)
    {
        // The name is captured by value because the callback stays in the prompts after connectTo
        // has returned.
        prompts.onDialog = [name] (juce::Component& chooser)
        {
            auto& box = dynamic_cast<DeviceSelectComponent&> (chooser).getDeviceBox();
            // The position comes from the list of surface outputs, so the chooser has to show the
            // ports in that same order.
            box.setSelectedItemIndex (getSurfaceOutputNames().indexOf (name), juce::sendNotificationSync);
        };
        click (command ("Connect"));
    };

    // The XS's port: the XS is shown, as a click on its picture shows it, and the line says why.
    connectTo ("Zentrola Pro XS");
    EXPECT_EQ (model().getDeviceName(), "Zentrola Pro XS");
    EXPECT_TRUE (content.isXSModel());
    EXPECT_FALSE (content.getControlSection().isVisible());
    EXPECT_EQ (content.getWidth(), 760);
    EXPECT_EQ (model().getProductCode(), 130);
    EXPECT_EQ (content.getConnectionLabel().getText(), "Connected: ZentrolaPro XS");

    click (command ("Send Data"));
    ports.waitUntilDelivered();
    ASSERT_EQ (prompts.notices.size(), 1u);
    EXPECT_EQ (prompts.notices[0].message, "Done!");
    const auto sent = xs.getLastTransfer();
    EXPECT_TRUE (sent.isGood()) << sent.problems.joinIntoString ("; ");
    EXPECT_EQ (toHexBytes (sent.messages[32]), "F0 1D 03 01 02 00 01 7F F7");
    // The X is attached to the same ports and must have heard nothing.
    EXPECT_EQ (x.getNumMessagesReceived(), 0);

    // The X shown again by hand: its map does not go to the XS.
    content.mouseDown (mouseEventAt (content, { 300.0f, 40.0f }));
    ASSERT_FALSE (content.isXSModel());
    click (command ("Send Data"));
    ASSERT_EQ (prompts.warnings.size(), 1u);
    EXPECT_EQ (prompts.warnings[0].title, "Send Mapping");
    EXPECT_EQ (prompts.warnings[0].message,
               "\"Zentrola Pro XS\" is a ZentrolaPro XS, but the map is for the ZentrolaPro X: nothing was sent");
    // Still the one transfer from before, so the refusal came before a second one began.
    EXPECT_EQ (xs.getNumTransfers(), 1);

    // The X's port brings the X back from the XS.
    content.mouseDown (mouseEventAt (content, { 300.0f, 40.0f }));
    ASSERT_TRUE (content.isXSModel());
    connectTo ("Zentrola Pro X");
    EXPECT_FALSE (content.isXSModel());
    EXPECT_EQ (content.getWidth(), 1010);
    EXPECT_EQ (content.getConnectionLabel().getText(), "Connected: ZentrolaPro X");
}

namespace
{
    // A key as the window system delivers it: to the focused component, then to its parents until one
    // uses it. True when one did (the main window never sees it then).
    bool deliverKey (juce::Component& focused, const juce::KeyPress& key)
    {
        // Starts at the focused component itself and stops at the first one that returns true, so
        // a key used by a selector does not reach the panel.
        for (auto* target = &focused; target != nullptr; target = target->getParentComponent())
            if (target->keyPressed (key))
                return true;

        return false;
    }

    // JUCE's command modifier is Ctrl on Windows and Linux and Cmd on macOS.
    const auto ctrl = juce::ModifierKeys::commandModifier;
    const auto shift = juce::ModifierKeys::shiftModifier;
}

// The panel gets its keys by their travelling up from the focused child. A child that used up I, R
// or Ctrl+Z would break the shortcut for as long as it had the focus, so one child of each kind is
// tried.
TEST_F (ContentComponentTest, TheKeysWorkWhereverThePanelsFocusIs)
{
    auto& content = panel.content;
    EXPECT_TRUE (content.getWantsKeyboardFocus());

    // The component is fetched by a function, so the lookup happens when the holder's turn comes
    // and not when the table is built.
    struct Holder { const char* name; std::function<juce::Component&()> get; };
    const Holder holders[] {
        { "panel", [&]() -> juce::Component& { return content; } },
        { "mode selector", [&]() -> juce::Component& { return content.getControlModeBox(); } },
        { "message selector", [&]() -> juce::Component& { return content.getMessageBox(); } },
        { "type selector", [&]() -> juce::Component& { return content.getMsgTypeBox(); } },
        { "channel selector", [&]() -> juce::Component& { return content.getChannelBox(); } },
        { "mappable button", [&]() -> juce::Component& { return control (1); } },
        { "command button", [&]() -> juce::Component& { return command ("Connect"); } },
    };

    for (const auto& holder : holders)
    {
        SCOPED_TRACE (holder.name);
        // Going through MCP makes the second call a real change, since choosing the mode already
        // shown notifies nobody.
        selectMode (mcpMode);
        selectMode (userDefinedMode);
        click (control (1));
        // Sets the value through the button itself, giving undo a 9 to return to, which differs
        // from the factory value 0.
        control (1).setValue (9);
        auto& focused = holder.get();
        // Reads the map and not a widget, so the checks below tell what the model holds.
        auto value = [] { return (int) currentMap().findControl (1)[ids::value]; };

        const auto infos = panel.prompts->informations.size();
        // False although the key was acted on: letters travel on to the window, while undo and
        // redo below are used up and return true.
        EXPECT_FALSE (deliverKey (focused, juce::KeyPress ('i')));
        EXPECT_EQ (panel.prompts->informations.size(), infos + 1);

        EXPECT_FALSE (deliverKey (focused, juce::KeyPress ('r')));
        EXPECT_EQ (value(), 0);

        // Undo takes back the reset and so leads to the edited 9, and the caption and the selector
        // have to follow.
        EXPECT_TRUE (deliverKey (focused, juce::KeyPress ('z', ctrl, 0)));
        EXPECT_EQ (value(), 9);
        EXPECT_EQ (control (1).getButtonText(), noteName (9));
        EXPECT_EQ (content.getMessageBox().getSelectedItemIndex(), 9);

        // Redo has two shortcuts, Ctrl+Shift+Z and Ctrl+Y. Another undo between them gives the
        // second one something to redo.
        EXPECT_TRUE (deliverKey (focused, juce::KeyPress ('z', ctrl | shift, 0)));
        EXPECT_EQ (value(), 0);
        EXPECT_TRUE (deliverKey (focused, juce::KeyPress ('z', ctrl, 0)));
        EXPECT_TRUE (deliverKey (focused, juce::KeyPress ('y', ctrl, 0)));
        EXPECT_EQ (value(), 0);

        // Escape goes on to the window, which decides about quitting.
        EXPECT_FALSE (deliverKey (focused, juce::KeyPress (juce::KeyPress::escapeKey)));
        // Run by hand after each holder. Googletest runs it once more when the test ends, so it
        // has to stand being called repeatedly.
        TearDown();
    }
}

// The whole surface counts as one stop, followed by the selectors from left to right and then the
// command buttons. Greyed selectors are left out.
TEST_F (ContentComponentTest, TabVisitsTheSurfaceTheSelectorsAndTheCommandsInReadingOrder)
{
    auto& content = panel.content;
    const auto traverser = content.createKeyboardFocusTraverser();
    ASSERT_NE (traverser, nullptr);

    auto walk = [&] (juce::Component* from, bool forwards)
    {
        std::vector<juce::Component*> visited;

        // Steps on until the traverser returns null. The starting component is not recorded, and a
        // traverser that went round in a circle would keep this loop from ending.
        for (auto* c = from; (c = forwards ? traverser->getNextComponent (c) : traverser->getPreviousComponent (c)) != nullptr;)
            visited.push_back (c);

        return visited;
    };

    const std::vector<juce::Component*> commands { &command ("Firmware Upgrade"), &command ("Connect"), &command ("Send Data"),
                                                   &command ("Load File"), &command ("Save File") };

    // A selected value of 0 means that no control is clicked; the surface then offers its first
    // control, knob 95.
    struct Case { const char* what; ControlMode mode; int selected; int surfaceStop; bool selectorsEnabled; };
    const Case cases[] {
        { "User Defined, a control selected: every selector", userDefinedMode, 1, 1, true },
        { "MCP: the greyed selectors are passed over", mcpMode, 9, 9, false },
        { "nothing selected: the surface's first control", mcpMode, 0, 95, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Clears the selector silently, so the next choice counts as a change and notifies even
        // when it names the mode shown before.
        content.getControlModeBox().setSelectedId (0, juce::dontSendNotification);
        selectMode (c.mode);
        // The selection survives a change of mode, so it has to be removed for the case that wants
        // none.
        content.deselectAllControls();

        if (c.selected > 0)
            click (control (c.selected));

        std::vector<juce::Component*> expected { &control (c.surfaceStop), &content.getControlModeBox() };

        if (c.selectorsEnabled)
            expected.insert (expected.end(), { &content.getMsgTypeBox(), &content.getChannelBox(), &content.getMessageBox() });

        expected.insert (expected.end(), commands.begin(), commands.end());

        for (auto* stop : expected)
            EXPECT_TRUE (stop->getWantsKeyboardFocus());

        // The walk starts at the panel itself, from which the first Tab leads to the surface.
        EXPECT_EQ (walk (&content, true), expected);
        // The traverser's full list and its default have to agree with the step by step walk, as
        // JUCE may ask for either.
        EXPECT_EQ (traverser->getAllComponents (&content), expected);
        EXPECT_EQ (traverser->getDefaultComponent (&content), expected.front());

        // Shift+Tab from the last stop: the same list reversed, without the component the walk
        // starts from.
        std::vector<juce::Component*> backwards (expected.rbegin() + 1, expected.rend());
        EXPECT_EQ (walk (expected.back(), false), backwards);

        // From any control of the surface, Tab goes on to the selectors.
        EXPECT_EQ (traverser->getNextComponent (&control (50)), &content.getControlModeBox());
        TearDown();
    }
}

// The target is found by position on the panel and not by number: down from control 1 is 9, but
// down from fader 106 is 113.
TEST_F (ContentComponentTest, TheArrowKeysSelectTheNearestControlInTheirDirection)
{
    auto& content = panel.content;
    using D = NavigationDirection;

    // Ids: REC 1-8, SOLO 9-16, SEL 25-32, Mon 33-40, knobs 95-102, faders 104-111, User A 113; 79 is the
    // control section's "<<8" in the row of the SEL buttons.
    struct Case { const char* what; ControlMode mode; bool xs; int from; D direction; int to; };
    // A case whose two ids are equal expects the selection to stay put. Fader 106 appears twice:
    // in MCP it leads down to User A, in HUI it stays where it is, because that switch is disabled
    // there. Control 32 likewise leads right to 79 on the X and nowhere on the XS, where the
    // control section is hidden.
    const Case cases[] {
        { "along a row",                        mcpMode, false, 1,   D::right, 2 },
        { "back along a row",                   mcpMode, false, 2,   D::left,  1 },
        { "down a column",                      mcpMode, false, 1,   D::down,  9 },
        { "up a column",                        mcpMode, false, 9,   D::up,    1 },
        { "over a caption",                     mcpMode, false, 1,   D::up,    33 },
        { "to the knob",                        mcpMode, false, 33,  D::up,    95 },
        { "to the fader of the strip",          mcpMode, false, 25,  D::down,  104 },
        { "to the user switch below",           mcpMode, false, 106, D::down,  113 },
        { "across to the control section",      mcpMode, false, 32,  D::right, 79 },
        { "back to the mixer",                  mcpMode, false, 79,  D::left,  32 },
        { "at the left edge: stays",            mcpMode, false, 1,   D::left,  1 },
        { "at the top: far to the side is not up", mcpMode, false, 95, D::up,  95 },
        { "far to the side is not down",        mcpMode, false, 104, D::down,  104 },
        { "a disabled switch is passed over",   huiMode, false, 106, D::down,  106 },
        { "the XS has no control section",      mcpMode, true,  32,  D::right, 32 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Makes the choice of mode below a change even when the previous case used the same one.
        content.getControlModeBox().setSelectedId (0, juce::dontSendNotification);
        selectMode (c.mode);
        // Set before the click, so that the search for a neighbour sees the layout of the right
        // model.
        content.setXSModel (c.xs);
        click (control (c.from));

        const auto arrow = c.direction == D::left ? juce::KeyPress::leftKey : c.direction == D::right ? juce::KeyPress::rightKey
                         : c.direction == D::up ? juce::KeyPress::upKey : juce::KeyPress::downKey;

        // As the window delivers a key that the focused control left unused: on through its section.
        EXPECT_TRUE (content.keyPressed (juce::KeyPress (arrow), control (c.from).getParentComponent()));

        auto* selected = content.getSelectedControl();
        ASSERT_NE (selected, nullptr);
        EXPECT_EQ (selected->getControlNumber(), c.to);
        // Selected as a click selects it: the tooltip tells what it sends.
        EXPECT_EQ (selected->getTooltip(), selected->getHoverText());
        // The next case may need the control section, so the X is shown again.
        content.setXSModel (false);
        TearDown();
    }

    // A selector keeps the arrows for its own items; other keys and modified arrows pass the surface by.
    selectMode (userDefinedMode);
    click (control (1));
    const auto item = content.getMessageBox().getSelectedItemIndex();
    // The selector uses the arrow itself and returns true, so the key never climbs to the panel
    // and the selected control stays.
    EXPECT_TRUE (deliverKey (content.getMessageBox(), juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (content.getMessageBox().getSelectedItemIndex(), item + 1);
    EXPECT_EQ (content.getSelectedControl(), &control (1));
    // An arrow with Shift comes from the same section and is still refused, so the modifiers are
    // part of the test for an arrow.
    EXPECT_FALSE (content.keyPressed (juce::KeyPress (juce::KeyPress::rightKey, shift, 0), &content.getMixerSection()));
    EXPECT_FALSE (content.keyPressed (juce::KeyPress ('a'), &content.getMixerSection()));
    EXPECT_EQ (content.getSelectedControl(), &control (1));
}

// The next arrow goes on from the control an arrow chose, and a screen reader follows the focus: the
// chosen control takes it, in a window as the user has it.
TEST_F (ContentComponentTest, TheControlAnArrowChoosesTakesTheKeyboardFocus)
{
    auto& content = panel.content;
    juce::DocumentWindow window ("Arrows", juce::Colours::white, 0, true);
    // The window does not own the panel, which belongs to the fixture, and takes its size from it.
    window.setContentNonOwned (&content, true);
    window.setVisible (true);
    window.toFront (true);

    // Runs the message loop in steps of 10 ms, 500 at the most, so it gives up after about 5
    // seconds. The condition is evaluated once more at the end, which makes the result the state
    // on return.
    auto waitFor = [] (const std::function<bool()>& condition)
    {
        for (int i = 0; i < 500 && ! condition(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        return condition();
    };

    content.grabKeyboardFocus();
    // The focus is asked for again on each try, because the window system grants it to a window in
    // its own time and an early request may come to nothing.
    ASSERT_TRUE (waitFor ([&] { content.grabKeyboardFocus(); return content.hasKeyboardFocus (true); }))
        << "the window never took the focus";

    click (control (1));
    // Makes sure that the focus seen on control 2 later was brought there by the arrow.
    ASSERT_FALSE (control (2).hasKeyboardFocus (false));

    struct Step { juce::KeyPress key; int to; };
    // Each step starts where the last one ended: from 1 right to 2, down to 10, left to 9.
    for (const auto& step : { Step { juce::KeyPress (juce::KeyPress::rightKey), 2 },
                              Step { juce::KeyPress (juce::KeyPress::downKey), 10 },
                              Step { juce::KeyPress (juce::KeyPress::leftKey), 9 } })
    {
        // Delivered by the window itself: to the focused control, then up through its parents.
        ASSERT_NE (window.getPeer(), nullptr);
        EXPECT_TRUE (window.getPeer()->handleKeyPress (step.key));
        EXPECT_EQ (content.getSelectedControl(), &control (step.to));
        EXPECT_TRUE (waitFor ([&] { return control (step.to).hasKeyboardFocus (false); })) << "control " << step.to;
    }

    // The window goes at the end of the test while the panel lives on in the fixture, so the panel
    // is taken out first.
    window.clearContentComponent();
}

// Each selector change is one step, and so is a whole reset or a whole load. Undoing has to
// restore the buttons, the selectors and the working table as well as the map.
TEST_F (ContentComponentTest, UndoAndRedoFollowEditsResetsAndLoadsOfTheModeShown)
{
    auto& content = panel.content;
    auto& prompts = *panel.prompts;
    // Written first: building a map resets the working tables.
    const auto file = temporaryFolder().getChildFile ("factory.omro");
    ASSERT_TRUE (MappingTree (userDefinedMode).createXml()->writeTo (file));

    selectMode (userDefinedMode);
    click (control (1));
    // Three changes make three steps, in the order type, channel, message; the undo checks below
    // depend on that order.
    content.getMsgTypeBox().setSelectedId (2, juce::sendNotificationSync);
    content.getChannelBox().setSelectedId (5, juce::sendNotificationSync);
    content.getMessageBox().setSelectedItemIndex (7, juce::sendNotificationSync);
    ASSERT_EQ (control (1).getButtonText(), "CC7");

    content.keyPressed (juce::KeyPress ('r'));
    ASSERT_EQ (control (1).getButtonText(), " C(-1)");

    content.getUndoRedo().undo();
    // One undo takes back the reset as a whole, so type, channel and value return together.
    EXPECT_EQ (control (1).getButtonText(), "CC7");
    EXPECT_EQ (content.getChannelBox().getSelectedId(), 5);
    EXPECT_EQ (tableChannel (userDefinedMode, 1), 5);

    // One step per selector change.
    content.getUndoRedo().undo();
    EXPECT_EQ (control (1).getButtonText(), "CC0");
    EXPECT_EQ (content.getMessageBox().getSelectedItemIndex(), 0);
    EXPECT_EQ (tableChannel (userDefinedMode, 1), 5);

    content.getUndoRedo().redo();
    EXPECT_EQ (control (1).getButtonText(), "CC7");

    // A mistaken load is undone too.
    prompts.fileToChoose = file;
    // The User Defined map differs from its saved state, so the load asks, and the answer has to
    // be ready beforehand.
    prompts.saveAnswers = { UserPrompts::SaveChoice::discard };
    click (command ("Load File"));
    ASSERT_EQ (control (1).getButtonText(), " C(-1)");

    content.getUndoRedo().undo();
    EXPECT_EQ (control (1).getButtonText(), "CC7");
    // The table has to follow the undone load, or the surface would be sent something other than
    // what is shown.
    EXPECT_EQ (tableType (userDefinedMode, 1), MessageType::cc);
    EXPECT_TRUE (control (1).getToggleState());
    content.getUndoRedo().redo();
    EXPECT_EQ (control (1).getButtonText(), " C(-1)");
    EXPECT_EQ (tableType (userDefinedMode, 1), MessageType::note);
}

// askToSaveChanges returns true when the caller may go on and false when it has to stop. Cancel
// stops it, and so does a save that did not take place.
TEST_F (ContentComponentTest, ChangedWorkIsOfferedForSavingBeforeItIsLeft)
{
    auto& content = panel.content;
    auto& prompts = *panel.prompts;
    using Choice = UserPrompts::SaveChoice;

    // Nothing changed: nothing asked.
    EXPECT_TRUE (content.getFileFlows().askToSaveChanges());
    EXPECT_TRUE (prompts.saveQuestions.empty());

    selectMode (userDefinedMode);
    click (control (1));
    control (1).setValue (9);
    // Another mode is shown before asking, so the question has to come from the changed map and
    // not from the one on show.
    selectMode (mcpMode);

    prompts.saveAnswers = { Choice::cancel };
    EXPECT_FALSE (content.getFileFlows().askToSaveChanges());
    ASSERT_EQ (prompts.saveQuestions.size(), 1u);
    EXPECT_EQ (prompts.saveQuestions[0].title, "Unsaved Mapping");
    EXPECT_EQ (prompts.saveQuestions[0].message,
               "The User Defined (MCP) mapping has changed since it was last loaded or saved. Save it?");

    prompts.saveAnswers = { Choice::discard };
    // Discard lets the caller go on but does not count as saving: the next call asks again.
    EXPECT_TRUE (content.getFileFlows().askToSaveChanges());
    EXPECT_TRUE (prompts.chooserTitles.isEmpty());

    // Save shows the changed map and saves it; a dismissed chooser saves nothing and ends nothing.
    prompts.saveAnswers = { Choice::save };
    // No file has been set for the chooser yet, so the save is dismissed and the map stays
    // unsaved.
    EXPECT_FALSE (content.getFileFlows().askToSaveChanges());
    // Save had to bring the changed map on show first, as MCP was shown until then.
    EXPECT_EQ (model().getMode(), userDefinedMode);
    EXPECT_EQ (content.getControlModeBox().getSelectedItemIndex(), 3);

    const auto file = temporaryFolder().getChildFile ("changed.omro");
    prompts.fileToChoose = file;
    prompts.saveAnswers = { Choice::save };
    EXPECT_TRUE (content.getFileFlows().askToSaveChanges());
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (juce::parseXML (file)->getStringAttribute ("mode"), "user-defined");

    // With the map saved the answer is true without a question, so the count must not grow.
    const auto asked = prompts.saveQuestions.size();
    EXPECT_TRUE (content.getFileFlows().askToSaveChanges());
    EXPECT_EQ (prompts.saveQuestions.size(), asked);

    // Load File asks once the file is chosen; Cancel loads nothing.
    control (1).setValue (10);
    prompts.chooserTitles.clear();
    prompts.saveQuestions.clear();
    prompts.saveAnswers = { Choice::cancel };
    // The chooser still returns the file saved above, which holds the value 9.
    click (command ("Load File"));
    EXPECT_EQ (prompts.chooserTitles, juce::StringArray ("Load Mapping"));
    EXPECT_EQ (prompts.saveQuestions.size(), 1u);
    // The unsaved 10 has outlived the cancelled load.
    EXPECT_EQ ((int) currentMap().findControl (1)[ids::value], 10);

    prompts.saveAnswers = { Choice::discard };
    click (command ("Load File"));
    EXPECT_EQ (prompts.saveQuestions.size(), 2u);
    // Discarded this time, so the file's 9 replaces the 10.
    EXPECT_EQ ((int) currentMap().findControl (1)[ids::value], 9);
}

// The first half covers the name that is written, the second the message when writing fails.
TEST_F (ContentComponentTest, SaveAddsTheExtensionAndAFailedSaveSaysSo)
{
    auto& prompts = *panel.prompts;
    const auto folder = temporaryFolder().getChildFile ("saves");
    folder.createDirectory();

    struct Case { const char* chosen; const char* written; };
    // A name ending in the extension is kept, whatever its letter case. To other names it is added
    // and replaces nothing, so my.map becomes my.map.omro.
    const Case cases[] {
        { "mymap", "mymap.omro" },
        { "other.omro", "other.omro" },
        { "UPPER.OMRO", "UPPER.OMRO" },
        // Another extension would hide the file from Load File, as omro-cli refuses such names.
        { "my.map", "my.map.omro" },
        { "map.xml", "map.xml.omro" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.chosen);
        prompts.fileToChoose = folder.getChildFile (c.chosen);
        click (command ("Save File"));
        EXPECT_TRUE (folder.getChildFile (c.written).existsAsFile());
        EXPECT_TRUE (prompts.warnings.empty());
    }

    // Five names and five files: no copy was left under a name without the extension.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 5);

    // Where nothing can be written, the warning says where and why.
    const auto blocker = folder.getChildFile ("plain-file");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    const auto missing = folder.getChildFile ("gone");
    // The folder comes back empty where none can be set up, and its case is then left out of the
    // list.
    const auto [locked, lockedReason] = findUnwritableFolder (folder);

    struct Failure { juce::File chosen; juce::String said; };
    std::vector<Failure> failures {
        { blocker.getChildFile ("mymap"), blocker.getFullPathName() + ": is not a folder" },
        { missing.getChildFile ("mymap.omro"), missing.getFullPathName() + ": no such folder" },
    };

    // The reason is the system's own text, so it is taken from the helper and not written here.
    if (locked != juce::File())
        failures.push_back ({ locked.getChildFile ("mymap.omro"), locked.getFullPathName() + ": " + lockedReason });

    for (const auto& f : failures)
    {
        SCOPED_TRACE (f.chosen.getFullPathName());
        prompts.warnings.clear();
        prompts.fileToChoose = f.chosen;
        click (command ("Save File"));
        ASSERT_EQ (prompts.warnings.size(), 1u);
        EXPECT_EQ (prompts.warnings[0].title, "Save Mapping");
        // The path in the message is that of the folder, not of the chosen file.
        EXPECT_EQ (prompts.warnings[0].message, "Failed to write mapping file\n" + f.said);
    }
}

// Adding the extension changes the name after the chooser has closed, so the chooser cannot have
// asked about the file that will really be written.
TEST_F (ContentComponentTest, ANameThatGetsTheExtensionAsksBeforeAnExistingFileIsReplaced)
{
    auto& prompts = *panel.prompts;
    const auto folder = temporaryFolder().getChildFile ("replace");
    ASSERT_TRUE (folder.createDirectory());
    // Recognisable content without a map element, by which a kept file can be told from a replaced
    // one.
    const juce::String kept ("<kept/>");

    // The chooser itself asks about the name it returns; only a name the editor changed is asked about here.
    struct Case { const char* chosen; bool exists, replace, asked; };
    // The third case expects no question and an overwritten file although the prepared answer is
    // no: the name was not changed, so the answer is not asked for.
    const Case cases[] {
        { "keep",      true,  false, true },
        { "keep",      true,  true,  true },
        { "keep.omro", true,  false, false },
        { "fresh",     false, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.chosen) + (c.replace ? " replace" : " cancel"));
        // Works out the name the save should end up with: keep becomes keep.omro, and keep.omro
        // stays as it is.
        const auto written = folder.getChildFile (juce::File::createLegalFileName (c.chosen)).withFileExtension (".omro");
        // The cases share the name keep.omro, so a file left by the one before is removed first.
        written.deleteFile();

        if (c.exists)
        {
            ASSERT_TRUE (written.replaceWithText (kept));
        }

        prompts.replaceQuestions.clear();
        prompts.replaceAnswer = c.replace;
        prompts.fileToChoose = folder.getChildFile (c.chosen);
        click (command ("Save File"));

        ASSERT_EQ (prompts.replaceQuestions.size(), c.asked ? 1u : 0u);

        if (c.asked)
        {
            EXPECT_EQ (prompts.replaceQuestions[0].title, "Save Mapping");
            EXPECT_EQ (prompts.replaceQuestions[0].message, written.getFileName() + " already exists. Do you want to replace it?");
        }

        // The file is written when nothing had to be asked or when the question was answered with
        // yes.
        const auto overwritten = ! c.asked || c.replace;
        // Checked from both sides: the old content is gone exactly when a map was written.
        EXPECT_EQ (written.loadFileAsString() == kept, ! overwritten);
        EXPECT_EQ (written.loadFileAsString().contains ("<map"), overwritten);
        EXPECT_TRUE (prompts.warnings.empty());
    }

    // Cancel also keeps whatever was about to end (a quit, a load) from going on.
    ASSERT_TRUE (folder.getChildFile ("keep.omro").replaceWithText (kept));
    selectMode (userDefinedMode);
    click (control (1));
    control (1).setValue (9);
    prompts.saveAnswers = { UserPrompts::SaveChoice::save };
    prompts.replaceAnswer = false;
    prompts.fileToChoose = folder.getChildFile ("keep");
    // The refusal passes through two levels: the declined replacement makes the save fail, and the
    // failed save makes askToSaveChanges return false.
    EXPECT_FALSE (panel.content.getFileFlows().askToSaveChanges());
    EXPECT_EQ (folder.getChildFile ("keep.omro").loadFileAsString(), kept);
}

TEST_F (ContentComponentTest, AFileGivenFromOutsideAsksAboutChangedWorkInItsModeAsLoadFileDoes)
{
    auto& prompts = *panel.prompts;
    using Choice = UserPrompts::SaveChoice;

    // A User Defined file whose control 1 sends 20, and a file that is no mapping.
    const auto userFile = temporaryFolder().getChildFile ("handed-user.omro");
    const auto notAMap = temporaryFolder().getChildFile ("handed-text.omro");
    selectMode (userDefinedMode);
    // The file is made through the panel and the model, so it has the form that a user's own file
    // would have.
    click (control (1));
    control (1).setValue (20);
    ASSERT_TRUE (model().saveMapping (userFile).wasOk());
    ASSERT_TRUE (notAMap.replaceWithText ("not a map"));
    TearDown();

    // Looks the map up by its mode's key among the model's maps, so it can be read while another
    // mode is shown.
    auto userDefinedValue = []
    {
        return (int) MappingTree (model().getModes().getChildWithProperty (ids::mode, modeKey (userDefinedMode))).findControl (1)[ids::value];
    };

    struct Case { const char* name; ControlMode changed; juce::File file; Choice answer; bool asked, loaded; };
    // The question depends on the file's mode: a changed MCP map is not replaced by a User Defined
    // file and needs none. A file that cannot be loaded replaces nothing, so it is not asked about
    // either, which means the file has to be read before the question is put.
    const Case cases[] {
        { "changed map of the file's mode, Cancel",  userDefinedMode, userFile, Choice::cancel,  true,  false },
        { "changed map of the file's mode, Discard", userDefinedMode, userFile, Choice::discard, true,  true },
        { "another mode's map changed",              mcpMode,         userFile, Choice::cancel,  false, true },
        { "a file that does not load",               userDefinedMode, notAMap,  Choice::cancel,  false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Without this the first choice of mode would notify nobody when the selector already
        // shows it.
        panel.content.getControlModeBox().setSelectedId (0, juce::dontSendNotification);
        selectMode (c.changed);
        click (control (1));
        control (1).setValue (9);
        // Moves away from the changed map, so the question has to go by the file's mode and not by
        // the mode on show.
        selectMode (c.changed == mcpMode ? logicMode : mcpMode);
        const auto modeBefore = model().getMode();

        prompts.saveQuestions.clear();
        prompts.warnings.clear();
        prompts.saveAnswers = { c.answer };
        panel.content.getFileFlows().openMappingFile (c.file);

        ASSERT_EQ (prompts.saveQuestions.size(), c.asked ? 1u : 0u);

        if (c.asked)
        {
            // The question names the mode whose map would be lost, which is not the one on show.
            EXPECT_TRUE (prompts.saveQuestions[0].message.contains (modeDisplayName (userDefinedMode)));
        }

        EXPECT_EQ (model().getMode(), c.loaded ? userDefinedMode : modeBefore);
        EXPECT_EQ (panel.content.getControlModeBox().getSelectedItemIndex(), (int) model().getMode());
        // 20 is the file's value and 9 the unsaved edit; a cancelled or failed load has to leave
        // the 9 in place.
        EXPECT_EQ (userDefinedValue(), c.loaded ? 20 : c.changed == userDefinedMode ? 9 : 0);
        // The cancelled load gives no warning: just the unreadable file does.
        EXPECT_EQ (prompts.warnings.size(), c.file == notAMap ? 1u : 0u);
        TearDown();
    }
}

TEST_F (ContentComponentTest, SendingIsNotSavingASentMapIsStillAskedAboutAndDoneIsNoWarning)
{
    VirtualMidiPorts ports;
    SimulatedSurface surface ("Zentrola Pro X");
    surface.setPauseNeeded (0);
    ports.attach (surface);
    ScopedMidiPorts scopedPorts (ports);
    auto& prompts = *panel.prompts;

    selectMode (userDefinedMode);
    click (control (1));
    control (1).setValue (9);
    // Set on the model directly, which leaves out the Connect dialog.
    model().setDeviceName ("Zentrola Pro X");
    click (command ("Send Data"));
    ports.waitUntilDelivered();
    // Shows that the edited map really arrived before the test goes on to claim that it is still
    // unsaved.
    ASSERT_EQ (surface.getLastTransfer().control (1).value, 9);

    // It worked: said with the information box, not the warning box.
    EXPECT_TRUE (prompts.warnings.empty());
    ASSERT_EQ (prompts.notices.size(), 1u);
    EXPECT_EQ (prompts.notices[0].title, "Send Mapping");
    EXPECT_TRUE (prompts.notices[0].message.startsWith ("Done!")) << prompts.notices[0].message;

    // The surface cannot give the map back: it is still unsaved, and a quit asks.
    prompts.saveAnswers = { UserPrompts::SaveChoice::cancel };
    EXPECT_FALSE (panel.content.getFileFlows().askToSaveChanges());
    ASSERT_EQ (prompts.saveQuestions.size(), 1u);
    EXPECT_EQ (prompts.saveQuestions[0].message, MappingDocumentState::questionFor (userDefinedMode));
    // The question is the usual one and does not mention that the map was sent.
    EXPECT_FALSE (prompts.saveQuestions[0].message.contains ("sent"));
}

TEST_F (ContentComponentTest, LoadFileAsksAboutTheMapOfTheChosenFilesModeOnceTheFileIsChosen)
{
    auto& prompts = *panel.prompts;
    using Choice = UserPrompts::SaveChoice;

    // A Logic file and a User Defined file, each with control 1 at 30.
    auto writeFile = [] (ControlMode mode, const juce::String& name)
    {
        MappingTree map (mode);
        map.findControl (1).setProperty (ids::value, 30, nullptr);
        const auto file = temporaryFolder().getChildFile (name);
        EXPECT_TRUE (map.createXml()->writeTo (file));
        return file;
    };

    const auto logicFile = writeFile (logicMode, "load-logic.omro");
    const auto userFile = writeFile (userDefinedMode, "load-user.omro");

    // Reads either mode's value whichever mode is shown, since the checks compare both maps after
    // each load.
    auto valueOfControl1 = [] (ControlMode mode)
    {
        return (int) MappingTree (model().getModes().getChildWithProperty (ids::mode, modeKey (mode))).findControl (1)[ids::value];
    };

    // The User Defined map changed and shown: a Logic file replaces nothing of it, so nothing is asked and
    // the change stays, still unsaved.
    selectMode (userDefinedMode);
    click (control (1));
    control (1).setValue (9);
    prompts.fileToChoose = logicFile;
    // This answer should go unused; it is there so that a question asked by mistake is recorded
    // and answered.
    prompts.saveAnswers = { Choice::discard };
    click (command ("Load File"));
    EXPECT_TRUE (prompts.saveQuestions.empty());
    EXPECT_EQ (model().getMode(), logicMode);
    EXPECT_EQ (valueOfControl1 (logicMode), 30);
    EXPECT_EQ (valueOfControl1 (userDefinedMode), 9);
    EXPECT_TRUE (model().isMapChanged (userDefinedMode));

    // Logic shown, unchanged; a User Defined file is chosen first, then the User Defined map is asked
    // about. Cancel loads nothing.
    prompts.chooserTitles.clear();
    // The mode on show is Logic while the changed map is User Defined, so the question has to
    // follow the chosen file.
    prompts.fileToChoose = userFile;
    prompts.saveAnswers = { Choice::cancel };
    click (command ("Load File"));
    EXPECT_EQ (prompts.chooserTitles, juce::StringArray ("Load Mapping"));
    ASSERT_EQ (prompts.saveQuestions.size(), 1u);
    EXPECT_EQ (prompts.saveQuestions[0].message, MappingDocumentState::questionFor (userDefinedMode));
    EXPECT_EQ (model().getMode(), logicMode);
    EXPECT_EQ (valueOfControl1 (userDefinedMode), 9);

    // Save: the User Defined map is shown and saved (the save chooser proposes it by its mode's name),
    // then the file replaces it.
    const auto kept = temporaryFolder().getChildFile ("kept-user.omro");
    prompts.chooserTitles.clear();
    prompts.saveQuestions.clear();
    prompts.saveAnswers = { Choice::save };
    // One click now opens two choosers, so the file to return is picked by the title: the new file
    // for Save Mapping, the one to load otherwise.
    prompts.onChooseFile = [&] (const juce::String& title) { return title == "Save Mapping" ? kept : userFile; };
    click (command ("Load File"));
    // The order matters: the file to load is chosen first, as its mode decides whether there is
    // something to save.
    EXPECT_EQ (prompts.chooserTitles, juce::StringArray ("Load Mapping", "Save Mapping"));
    ASSERT_EQ (prompts.saveQuestions.size(), 1u);
    ASSERT_EQ (prompts.proposedFiles.size(), 1);
    EXPECT_EQ (prompts.proposedFiles[0].getFileName(), "User Defined (MCP).omro");
    ASSERT_TRUE (kept.existsAsFile());
    EXPECT_EQ (juce::parseXML (kept)->getStringAttribute ("mode"), "user-defined");
    // The saved copy holds the old 9 and the model below the loaded 30, so the save came before
    // the load replaced the map.
    EXPECT_EQ ((int) juce::parseXML (kept)->getChildByName ("controls")->getChildElement (0)->getIntAttribute ("value"), 9);
    EXPECT_EQ (model().getMode(), userDefinedMode);
    EXPECT_EQ (panel.content.getControlModeBox().getSelectedItemIndex(), (int) userDefinedMode);
    EXPECT_EQ (valueOfControl1 (userDefinedMode), 30);
    // A freshly loaded map matches its file, so it counts as unchanged.
    EXPECT_FALSE (model().isMapChanged (userDefinedMode));
}

TEST_F (ContentComponentTest, SaveProposesTheFileTheMapWasLastLoadedFromOrSavedToElseTheModesName)
{
    auto& prompts = *panel.prompts;
    const auto folder = temporaryFolder().getChildFile ("proposals");
    ASSERT_TRUE (folder.createDirectory());
    // Passing a file makes its folder the one last used; the file itself is not created here.
    ASSERT_TRUE (MappingFolder::remember (folder.getChildFile ("any.omro")));

    // Opens Save File with a chooser that is dismissed, so the proposal is recorded and nothing is
    // written. An empty File is returned unless exactly one proposal was made, which fails the
    // comparison.
    auto proposalFor = [&] (ControlMode mode)
    {
        selectMode (mode);
        prompts.proposedFiles.clear();
        prompts.fileToChoose = juce::File();
        click (command ("Save File"));
        return prompts.proposedFiles.size() == 1 ? prompts.proposedFiles[0] : juce::File();
    };

    // Nothing loaded or saved yet: the mode's name, in the folder last used (never the folder's name).
    EXPECT_EQ (proposalFor (mcpMode), folder.getChildFile ("MCP.omro"));
    EXPECT_EQ (proposalFor (userDefinedMode), folder.getChildFile ("User Defined (MCP).omro"));

    // Saved: that file again.
    const auto mine = folder.getChildFile ("mine.omro");
    selectMode (mcpMode);
    prompts.fileToChoose = mine;
    click (command ("Save File"));
    ASSERT_TRUE (mine.existsAsFile());
    // A save sets the proposal for that mode.
    EXPECT_EQ (proposalFor (mcpMode), mine);

    // Loaded from elsewhere: that file for its mode; another mode's map keeps its own proposal, in the
    // folder now last used.
    const auto elsewhere = temporaryFolder().getChildFile ("proposals-elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory());
    const auto live = elsewhere.getChildFile ("live.omro");
    // Written without the editor, so no save has been recorded for Logic and its proposal can come
    // from the load alone.
    ASSERT_TRUE (MappingTree (logicMode).createXml()->writeTo (live));
    prompts.fileToChoose = live;
    click (command ("Load File"));
    ASSERT_EQ (model().getMode(), logicMode);
    EXPECT_EQ (proposalFor (logicMode), live);
    // MCP keeps its full path in the first folder, although the folder last used is another one by
    // now.
    EXPECT_EQ (proposalFor (mcpMode), mine);
    // HUI was neither loaded nor saved, so its mode's name is proposed in the folder of the last
    // load.
    EXPECT_EQ (proposalFor (huiMode), elsewhere.getChildFile ("HUI.omro"));
}

// The tooltip and the enabled state change together: a selector that can be used has no tip, a
// greyed one gives its reason.
TEST_F (ContentComponentTest, GreyedSelectorsSayWhyAndTheXSLeavesNoHiddenControlSelected)
{
    auto& content = panel.content;
    const auto boxes = { &content.getMessageBox(), &content.getMsgTypeBox(), &content.getChannelBox() };

    struct Case { ControlMode mode; int id; const char* tip; };
    const Case cases[] {
        { mcpMode, 1, "Only User Defined (MCP) mode can be edited." },
        { logicMode, 104, "Only User Defined (MCP) mode can be edited." },
        { huiMode, 50, "Only User Defined (MCP) mode can be edited." },
        { userDefinedMode, 1, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        selectMode (c.mode);
        click (control (c.id));

        for (auto* box : boxes)
        {
            EXPECT_EQ (box->getTooltip(), c.tip);
            EXPECT_EQ (box->isEnabled(), juce::String (c.tip).isEmpty());
        }
    }

    // Control 50 is on the X only.
    click (control (50));
    // The selectors have to be usable at this point, or finding them disabled after the switch
    // would prove nothing.
    ASSERT_TRUE (content.getMessageBox().isEnabled());
    content.setXSModel (true);
    // The control section is hidden on the XS, and a selection left there could be edited without
    // being seen.
    EXPECT_EQ (content.getSelectedControl(), nullptr);

    for (auto* box : boxes)
    {
        // With no control selected the lists are emptied, not merely greyed.
        EXPECT_EQ (box->getNumItems(), 0);
        EXPECT_FALSE (box->isEnabled());
    }

    // A control the XS shows stays selected.
    content.setXSModel (false);
    click (control (1));
    content.setXSModel (true);
    // The selection is lost just when the control is hidden, not on each switch of model.
    EXPECT_EQ (content.getSelectedControl(), &control (1));
    EXPECT_TRUE (content.getMessageBox().isEnabled());
}

namespace
{
    // Collects the areas a component is asked to draw again.
    struct RepaintRecorder : public juce::CachedComponentImage
    {
        void paint (juce::Graphics&) override {}
        // A repaint of the whole component arrives without an area. The huge rectangle entered for
        // it is larger than a hover box, so the checks on the areas below will fail on it.
        bool invalidateAll() override { areas.add ({ 0, 0, 100000, 100000 }); return true; }
        bool invalidate (const juce::Rectangle<int>& area) override { areas.add (area); return true; }
        void releaseResources() override {}

        juce::Array<juce::Rectangle<int>> areas;
    };
}

TEST_F (ContentComponentTest, PointerMovesRepaintOnlyTheHoverBoxesThatChange)
{
    auto& content = panel.content;
    // JUCE ignores repaint requests of an invisible component, and the recorder would then stay
    // empty for the wrong reason.
    content.setVisible (true);
    auto* recorder = new RepaintRecorder();
    // The component takes ownership of the recorder, so the plain pointer is valid until the image
    // is replaced at the end.
    content.setCachedComponentImage (recorder);

    // Clears the record first and returns a copy, so the result covers this one move and is not
    // changed by the next.
    auto move = [&] (float x, float y)
    {
        recorder->areas.clear();
        content.mouseMove (mouseEventAt (content, { x, y }));
        return recorder->areas;
    };

    // Over the surface, away from logo and picture: nothing to draw again.
    EXPECT_TRUE (move (300.0f, 300.0f).isEmpty());
    EXPECT_TRUE (move (310.0f, 320.0f).isEmpty());

    // Onto the logo: the new box only; along it: the old and the new place; off it: the old place.
    auto areas = move (100.0f, 30.0f);
    ASSERT_FALSE (areas.isEmpty());
    const auto box = content.getHoverBoxArea();

    // Empty areas are passed over because they draw nothing.
    for (auto& area : areas)
        EXPECT_TRUE (area.isEmpty() || box.contains (area)) << area.toString();

    areas = move (104.0f, 32.0f);

    // Moving along the logo may give two areas, each no larger than the box. One area covering
    // both places would be larger and fail.
    for (auto& area : areas)
        EXPECT_LE (area.getWidth() * area.getHeight(), box.getWidth() * box.getHeight()) << area.toString();

    areas = move (300.0f, 300.0f);
    ASSERT_FALSE (areas.isEmpty());

    // The pointer is now at y = 300, so an area around it would show; the old box lies near the
    // top of the panel.
    for (auto& area : areas)
        EXPECT_TRUE (area.isEmpty() || area.getY() < 60) << area.toString();

    // Deletes the recorder, which must not be used from here on.
    content.setCachedComponentImage (nullptr);
}

TEST_F (ContentComponentTest, TheControlWithTheKeyboardFocusIsMarked)
{
    auto& content = panel.content;
    auto& box = content.getMessageBox();
    const auto mark = juce::Colour (0xff1e90ff);

    // A tolerance of 40 per channel accepts a mark blended at its edges and is still far from the
    // greys around it.
    auto markedAt = [&] (juce::Point<int> p)
    {
        const auto c = pixelAt (p.x, p.y);
        return std::abs (c.getRed() - mark.getRed()) < 40 && std::abs (c.getBlue() - mark.getBlue()) < 40
               && std::abs (c.getGreen() - mark.getGreen()) < 40;
    };

    // Two pixels left of the box is outside the box itself but within the 3 pixels by which the
    // mark extends it.
    const auto besideBox = box.getBounds().getCentre().withX (box.getX() - 2);
    EXPECT_FALSE (markedAt (besideBox));

    // The focus callback is called directly, so no window on the desktop is needed for it.
    content.globalFocusChanged (&box);
    EXPECT_EQ (content.getFocusMarkArea(), box.getBounds().expanded (3));
    EXPECT_TRUE (markedAt (besideBox));

    // A control inside a section is marked where it lies in the panel; the panel itself has no mark.
    content.globalFocusChanged (&control (1));
    // The button's bounds are relative to its section, so they are converted to the panel's
    // coordinates before the 3 pixels are added.
    EXPECT_EQ (content.getFocusMarkArea(), content.getLocalArea (&control (1), control (1).getLocalBounds()).expanded (3));
    // The earlier mark has to be gone: there is one mark at a time.
    EXPECT_FALSE (markedAt (besideBox));

    content.globalFocusChanged (&content);
    EXPECT_TRUE (content.getFocusMarkArea().isEmpty());
}

// Compares the characters that the layout really places with the button's text. A caption cut
// short or ended with dots would differ, so the text has to be fitted by its size.
TEST_F (ContentComponentTest, CaptionsShrinkToFitTheirButtonsInEveryMode)
{
    for (int mode = 0; mode < numSupportedModes; ++mode)
    {
        selectMode ((ControlMode) mode);

        for (int id = 1; id <= numControls; ++id)
        {
            auto& button = control (id);
            auto glyphs = button.layoutCaption();
            juce::String drawn;

            // White space is left out here and blanks are removed from the expected text, so line
            // breaks and padding such as the leading blank of C(-1) do not count.
            for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
                if (! glyphs.getGlyph (i).isWhitespace())
                    drawn << juce::String::charToString (glyphs.getGlyph (i).getCharacter());

            EXPECT_EQ (drawn, button.getButtonText().removeCharacters (" ")) << "mode " << mode << ", control " << id;
        }
    }
}

} // namespace omro::test
