#include "UiTestSupport.h"
#include "WizardTestSupport.h"
#include "ui/AboutComponent.h"
#include "ui/DeviceSelectComponent.h"
#include "device/SimulatedSurface.h"
#include "device/VirtualMidiPorts.h"

namespace omro::test
{

namespace
{
    class ContentComponentTest : public ModelTest
    {
    protected:
        // A click as the mouse makes it: the button's listeners hear of it from the message loop.
        static void click (juce::Button& button)
        {
            button.triggerClick();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        }

        MappableButton& control (int id)
        {
            auto* button = findControlButton (panel.content, id);
            jassert (button != nullptr);
            return *button;
        }

        void selectMode (ControlMode mode)
        {
            panel.content.getControlModeBox().setSelectedItemIndex (mode, juce::sendNotificationSync);
        }

        juce::Button& command (const juce::String& text) { return *findButtonWithText (panel.content, text); }

        juce::Colour pixelAt (int x, int y)
        {
            return panel.content.createComponentSnapshot (panel.content.getLocalBounds()).getPixelAt (x, y);
        }

        Panel panel;
    };

    bool isWhitish (juce::Colour c) { return c.getRed() > 0xf0 && c.getGreen() > 0xf0 && c.getBlue() > 0xf0; }
}

TEST_F (ContentComponentTest, StartsWithTheXModelAndItsChildrenInPlace)
{
    auto& content = panel.content;
    EXPECT_EQ (content.getWidth(), 1010);
    EXPECT_EQ (content.getHeight(), 670);
    EXPECT_FALSE (content.isXSModel());
    EXPECT_TRUE (content.getControlSection().isVisible());
    EXPECT_EQ (model().getProductCode(), 94);

    struct Case { juce::Component* child; juce::Rectangle<int> bounds; };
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
        auto* label = std::find_if (children.begin(), children.end(), [&] (juce::Component* child)
        {
            auto* l = dynamic_cast<juce::Label*> (child);
            return l != nullptr && l->getText() == c.text;
        });
        ASSERT_NE (label, children.end());
        EXPECT_EQ ((*label)->getBounds(), c.bounds);
        EXPECT_EQ ((*label)->findColour (juce::Label::textColourId), juce::Colours::black);
    }

    EXPECT_EQ (content.getLogoArea(), juce::Rectangle<int> (34, 24, 87, 25));
    EXPECT_EQ (content.getProductImageArea(), juce::Rectangle<int> (204, 24, 196, 42));
    EXPECT_FALSE (content.getChannelBox().getWantsKeyboardFocus());
    EXPECT_FALSE (content.getMsgTypeBox().getWantsKeyboardFocus());
    EXPECT_EQ (content.getControlModeBox().getSelectedItemIndex(), 0);
}

TEST_F (ContentComponentTest, AClickOnTheProductPictureSwitchesBetweenXAndXS)
{
    auto& content = panel.content;

    content.mouseDown (mouseEventAt (content, { 300.0f, 40.0f }));
    EXPECT_TRUE (content.isXSModel());
    EXPECT_EQ (content.getWidth(), 760);
    EXPECT_EQ (content.getHeight(), 670);
    EXPECT_FALSE (content.getControlSection().isVisible());
    EXPECT_EQ (model().getProductCode(), 130);
    EXPECT_EQ (content.getProductImageArea(), juce::Rectangle<int> (204, 24, 196, 42));
    EXPECT_EQ (command ("Save File").getBounds(), juce::Rectangle<int> (661, 637, 94, 23));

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

    content.buttonClicked (&control (33));
    const auto selected = pixelAt (monFace.x, monFace.y);
    const auto expected = fill.overlaidWith (juce::Colour (0x804455a8).withMultipliedSaturation (0.9f));
    EXPECT_NEAR (selected.getRed(), expected.getRed(), 2);
    EXPECT_NEAR (selected.getGreen(), expected.getGreen(), 2);
    EXPECT_NEAR (selected.getBlue(), expected.getBlue(), 2);

    // The panel follows the XS width.
    content.setXSModel (true);
    EXPECT_EQ (pixelAt (747, 300), outline);
    EXPECT_EQ (pixelAt (753, 300), background);
}

TEST_F (ContentComponentTest, TheLogoAreaLiesTenPixelsRightOfTheDrawnLogo)
{
    auto& content = panel.content;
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

    bool showsAboutComponent = false;
    panel.prompts->onDialog = [&] (juce::Component& c) { showsAboutComponent = dynamic_cast<AboutComponent*> (&c) != nullptr; };
    content.mouseDown (mouseEventAt (content, { 115.0f, 40.0f }));
    ASSERT_EQ (panel.prompts->dialogs.size(), 1u);
    const auto& about = panel.prompts->dialogs[0];
    EXPECT_EQ (about.title, "About This Omro");
    EXPECT_TRUE (showsAboutComponent);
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
    EXPECT_TRUE (isWhitish (pixelAt (480, 68)));
    content.mouseExit (mouseEventAt (content, { 300.0f, 60.0f }));
    EXPECT_FALSE (isWhitish (pixelAt (480, 68)));
}

TEST_F (ContentComponentTest, AClickSelectsOneControlAndShowsIt)
{
    auto& content = panel.content;
    EXPECT_EQ (content.getSelectedControl(), nullptr);

    click (control (1));
    click (control (50));

    EXPECT_FALSE (control (1).getToggleState());
    EXPECT_TRUE (control (50).getToggleState());
    EXPECT_EQ (content.getSelectedControl(), &control (50));
    EXPECT_EQ (content.getMessageBox().getSelectedItemIndex(), 57);   // factory note of id 50
    EXPECT_EQ (content.getMessageBox().getText(), "57)  A(3)  F4");
    EXPECT_EQ (control (50).getTooltip(), control (50).getHoverText());

    // Command buttons do not select anything.
    vexlar::test::FakeWizardPrompts wizardPrompts;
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
    wizardPrompts.onWizard = [&] (vexlar::FirmwareUpgradeComponent& wizard)
    {
        EXPECT_TRUE (wizard.isOnlineMode());
        codes.add (wizard.getProductCode());
        return 0;
    };

    click (command ("Firmware Upgrade"));
    panel.content.setXSModel (true);
    click (command ("Firmware Upgrade"));
    panel.content.setXSModel (false);

    ASSERT_EQ (wizardPrompts.questions.size(), 2u);
    EXPECT_EQ (wizardPrompts.questions[0].title, "Firmware Upgrader about to start");
    EXPECT_EQ (codes, juce::Array<int> ({ 94, 130 }));

    // Cancel at the warning opens nothing.
    wizardPrompts.okCancelAnswer = false;
    click (command ("Firmware Upgrade"));
    EXPECT_EQ (wizardPrompts.wizardsRun, 2);
}

TEST_F (ContentComponentTest, TheEditorShowsTheSelectedControlInEveryMode)
{
    auto& content = panel.content;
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
        click (control (c.id));

        EXPECT_EQ (content.getMessageLabel().getText(), juce::String (c.caption));

        EXPECT_EQ (content.getChannelBox().getNumItems(), 16);
        EXPECT_EQ (content.getChannelBox().getSelectedItemIndex(), c.channelIndex);
        EXPECT_EQ (itemTexts (content.getMsgTypeBox()), isButtonControl (c.id) ? buttonTypes : otherTypes);
        EXPECT_EQ (content.getMsgTypeBox().getSelectedItemIndex(), c.typeIndex);
        EXPECT_EQ (content.getMessageBox().getNumItems(), c.messageCount);
        EXPECT_EQ (content.getMessageBox().getValues().size(), c.messageCount);
        EXPECT_EQ (content.getMessageBox().getSelectedItemIndex(), c.messageIndex);

        EXPECT_EQ (content.getChannelBox().isEnabled(), c.enabled);
        EXPECT_EQ (content.getMsgTypeBox().isEnabled(), c.enabled);
        EXPECT_EQ (content.getMessageBox().isEnabled(), c.enabled);

        if (c.channelIndex < 0)
        {
            EXPECT_EQ (content.getChannelBox().getText(), "");
        }
    }

    selectMode (mcpMode);
    click (control (1));
    EXPECT_EQ (content.getMessageBox().getItemText (0), "0)  C(-1)  REC.1");
    selectMode (huiMode);
    EXPECT_EQ (content.getMessageBox().getItemText (0), "0) (nil)");
    EXPECT_EQ (content.getMessageBox().getValues().getLast(), 112);
}

TEST_F (ContentComponentTest, EditsInUserDefinedWriteTheNodeAndTheWorkingTable)
{
    auto& content = panel.content;
    selectMode (userDefinedMode);
    click (control (1));

    content.getChannelBox().setSelectedId (5, juce::sendNotificationSync);
    content.getMsgTypeBox().setSelectedId (2, juce::sendNotificationSync);

    // The message list now names controllers and still shows the data byte.
    EXPECT_EQ (content.getMessageBox().getItemText (7), "7) Volume*(GM)");
    EXPECT_EQ (content.getMessageBox().getSelectedItemIndex(), 0);
    EXPECT_EQ (control (1).getButtonText(), "CC0");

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
    content.getMsgTypeBox().setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (tableType (userDefinedMode, 105), MessageType::cc);
    EXPECT_EQ (currentMap().findControl (105)[ids::type].toString(), "cc");
    content.getMsgTypeBox().setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (tableType (userDefinedMode, 105), MessageType::pitch);
    EXPECT_EQ (control (105).getButtonText(), "PB.2");

    // A button's third type is Program.
    click (control (2));
    content.getMsgTypeBox().setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (tableType (userDefinedMode, 2), MessageType::program);
    EXPECT_EQ (control (2).getButtonText(), "PC1");

    // The other modes' maps keep their messages.
    EXPECT_EQ (tableType (mcpMode, 1), MessageType::note);
}

TEST_F (ContentComponentTest, WithoutASelectedControlTheEditorBoxesChangeNothing)
{
    auto& content = panel.content;
    selectMode (userDefinedMode);
    const auto before = model().getCurrentMap().createCopy();

    for (auto* box : { &content.getChannelBox(), &content.getMsgTypeBox(), &content.getMessageBox() })
    {
        box->addItem ("9) x", 9);
        box->setSelectedId (9, juce::sendNotificationSync);
    }

    EXPECT_TRUE (model().getCurrentMap().isEquivalentTo (before));
}

TEST_F (ContentComponentTest, TheRKeyResetsTheCurrentMappingAndKeepsTheSelection)
{
    auto& content = panel.content;
    selectMode (userDefinedMode);
    click (control (1));
    content.getMsgTypeBox().setSelectedId (2, juce::sendNotificationSync);
    content.getMessageBox().setSelectedItemIndex (7, juce::sendNotificationSync);
    ASSERT_EQ (control (1).getButtonText(), "CC7");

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
        EXPECT_EQ (content.getMessageBox().getItemText (7), "7)  G(-1)  REC.8");
    }

    EXPECT_TRUE (panel.prompts->informations.empty());
}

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

TEST_F (ContentComponentTest, AModeChangeKeepsTheSelectionAndShowsItInTheNewMode)
{
    auto& content = panel.content;
    click (control (113));

    selectMode (huiMode);
    EXPECT_EQ (model().getMode(), huiMode);
    EXPECT_TRUE (control (113).getToggleState());
    EXPECT_EQ (content.getMessageLabel().getText(), "Function");
    EXPECT_EQ (content.getMessageBox().getNumItems(), 95);
    EXPECT_EQ (content.getChannelBox().getSelectedItemIndex(), -1);
    EXPECT_FALSE (content.getMixerSection().getUserAButton().isEnabled());
    EXPECT_FALSE (content.getMixerSection().getUserBButton().isEnabled());
    EXPECT_EQ (control (1).getButtonText(), "REC.1");

    selectMode (logicMode);
    EXPECT_TRUE (control (113).getToggleState());
    EXPECT_EQ (content.getMessageBox().getSelectedItemIndex(), 102);
    EXPECT_TRUE (content.getMixerSection().getUserAButton().isEnabled());
    EXPECT_TRUE (content.getMixerSection().getUserBButton().isEnabled());
    EXPECT_EQ (control (113).getButtonText(), "User A");
}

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

    content.keyPressed (juce::KeyPress ('r'));
    selectMode (mcpMode);
    ASSERT_EQ (control (1).getButtonText(), " C(-1)");

    click (command ("Load File"));
    EXPECT_EQ (prompts.chooserTitles[1], "Load Mapping");
    EXPECT_TRUE (prompts.warnings.empty());
    EXPECT_EQ (model().getMode(), userDefinedMode);
    EXPECT_EQ (content.getControlModeBox().getSelectedItemIndex(), 3);
    EXPECT_EQ (control (1).getButtonText(), "CC7");
    EXPECT_TRUE (control (1).getToggleState());
    EXPECT_EQ (content.getMessageBox().getSelectedItemIndex(), 7);
    EXPECT_TRUE (content.getMessageBox().isEnabled());

    // A file the model rejects: its message under "Load Mapping", the editor refreshed all the same.
    const auto bad = temporaryFolder().getChildFile ("bad.omro");
    bad.replaceWithText ("not a mapping");
    prompts.fileToChoose = bad;
    click (command ("Load File"));
    ASSERT_EQ (prompts.warnings.size(), 1u);
    EXPECT_EQ (prompts.warnings[0].title, "Load Mapping");
    EXPECT_TRUE (prompts.warnings[0].message.isNotEmpty());
    EXPECT_EQ (content.getControlModeBox().getSelectedItemIndex(), (int) model().getMode());

    // A dismissed chooser changes nothing.
    const auto before = model().getCurrentMap().createCopy();
    prompts.fileToChoose = juce::File();
    click (command ("Load File"));
    click (command ("Save File"));
    EXPECT_EQ (prompts.warnings.size(), 1u);
    EXPECT_TRUE (model().getCurrentMap().isEquivalentTo (before));
}

TEST_F (ContentComponentTest, ConnectRemembersTheChosenPortAndSendDataDeliversTheMapping)
{
    VirtualMidiPorts ports;
    SimulatedSurface surface ("Zentrola Pro X");
    ports.attach (surface);
    ScopedMidiPorts scopedPorts (ports);

    auto& content = panel.content;
    auto& prompts = *panel.prompts;

    // Before any device is chosen the model's failure is shown.
    click (command ("Send Data"));
    ASSERT_EQ (prompts.warnings.size(), 1u);
    EXPECT_EQ (prompts.warnings[0].title, "Send Mapping");
    EXPECT_NE (prompts.warnings[0].message, "Done!");
    EXPECT_TRUE (prompts.warnings[0].message.isNotEmpty());

    // A cancelled chooser leaves the device as it was.
    prompts.dialogResult = 0;
    click (command ("Connect"));
    ASSERT_EQ (prompts.dialogs.size(), 1u);
    EXPECT_EQ (prompts.dialogs[0].title, "Select your device");
    EXPECT_TRUE (prompts.dialogs[0].modal);
    EXPECT_FALSE (prompts.dialogs[0].contentOwned);
    EXPECT_TRUE (prompts.dialogs[0].nativeTitleBar);
    EXPECT_TRUE (prompts.dialogs[0].escapeCloses);
    EXPECT_FALSE (prompts.dialogs[0].resizable);
    EXPECT_EQ (prompts.dialogs[0].centreAround, &content);
    EXPECT_EQ (model().getDeviceName(), "");

    juce::String offered;
    prompts.dialogResult = 1;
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
    ports.waitUntilDelivered();
    ASSERT_EQ (prompts.warnings.size(), 2u);
    EXPECT_EQ (prompts.warnings[1].title, "Send Mapping");
    EXPECT_EQ (prompts.warnings[1].message, "Done!");

    const auto transfer = surface.getLastTransfer();
    EXPECT_TRUE (transfer.isGood()) << transfer.problems.joinIntoString ("; ");
    EXPECT_EQ (transfer.mode, 3);
    EXPECT_EQ (transfer.productCode, 94);
    EXPECT_EQ (transfer.control (1).channel, 5);
    EXPECT_EQ (transfer.control (1).typeCode, 2);     // CC
    EXPECT_EQ (transfer.control (1).value, 7);
    EXPECT_EQ (transfer.control (2).value, 1);
}

namespace
{
    // A key as the window system delivers it: to the focused component, then to its parents until one
    // uses it. True when one did (the main window never sees it then).
    bool deliverKey (juce::Component& focused, const juce::KeyPress& key)
    {
        for (auto* target = &focused; target != nullptr; target = target->getParentComponent())
            if (target->keyPressed (key))
                return true;

        return false;
    }

    const auto ctrl = juce::ModifierKeys::commandModifier;
    const auto shift = juce::ModifierKeys::shiftModifier;
}

TEST_F (ContentComponentTest, TheKeysWorkWhereverThePanelsFocusIs)
{
    auto& content = panel.content;
    EXPECT_TRUE (content.getWantsKeyboardFocus());

    struct Holder { const char* name; std::function<juce::Component&()> get; };
    const Holder holders[] {
        { "panel", [&]() -> juce::Component& { return content; } },
        { "mode selector", [&]() -> juce::Component& { return content.getControlModeBox(); } },
        { "message selector", [&]() -> juce::Component& { return content.getMessageBox(); } },
        { "mappable button", [&]() -> juce::Component& { return control (1); } },
        { "command button", [&]() -> juce::Component& { return command ("Connect"); } },
    };

    for (const auto& holder : holders)
    {
        SCOPED_TRACE (holder.name);
        selectMode (mcpMode);
        selectMode (userDefinedMode);
        click (control (1));
        control (1).setValue (9);
        auto& focused = holder.get();
        auto value = [] { return (int) currentMap().findControl (1)[ids::value]; };

        const auto infos = panel.prompts->informations.size();
        EXPECT_FALSE (deliverKey (focused, juce::KeyPress ('i')));
        EXPECT_EQ (panel.prompts->informations.size(), infos + 1);

        EXPECT_FALSE (deliverKey (focused, juce::KeyPress ('r')));
        EXPECT_EQ (value(), 0);

        EXPECT_TRUE (deliverKey (focused, juce::KeyPress ('z', ctrl, 0)));
        EXPECT_EQ (value(), 9);
        EXPECT_EQ (control (1).getButtonText(), noteName (9));
        EXPECT_EQ (content.getMessageBox().getSelectedItemIndex(), 9);

        EXPECT_TRUE (deliverKey (focused, juce::KeyPress ('z', ctrl | shift, 0)));
        EXPECT_EQ (value(), 0);
        EXPECT_TRUE (deliverKey (focused, juce::KeyPress ('z', ctrl, 0)));
        EXPECT_TRUE (deliverKey (focused, juce::KeyPress ('y', ctrl, 0)));
        EXPECT_EQ (value(), 0);

        // Escape goes on to the window, which decides about quitting.
        EXPECT_FALSE (deliverKey (focused, juce::KeyPress (juce::KeyPress::escapeKey)));
        TearDown();
    }
}

TEST_F (ContentComponentTest, UndoAndRedoFollowEditsResetsAndLoadsOfTheModeShown)
{
    auto& content = panel.content;
    auto& prompts = *panel.prompts;
    // Written first: building a map resets the working tables.
    const auto file = temporaryFolder().getChildFile ("factory.omro");
    ASSERT_TRUE (MappingTree (userDefinedMode).createXml()->writeTo (file));

    selectMode (userDefinedMode);
    click (control (1));
    content.getMsgTypeBox().setSelectedId (2, juce::sendNotificationSync);
    content.getChannelBox().setSelectedId (5, juce::sendNotificationSync);
    content.getMessageBox().setSelectedItemIndex (7, juce::sendNotificationSync);
    ASSERT_EQ (control (1).getButtonText(), "CC7");

    content.keyPressed (juce::KeyPress ('r'));
    ASSERT_EQ (control (1).getButtonText(), " C(-1)");

    content.undo();
    EXPECT_EQ (control (1).getButtonText(), "CC7");
    EXPECT_EQ (content.getChannelBox().getSelectedId(), 5);
    EXPECT_EQ (tableChannel (userDefinedMode, 1), 5);

    // One step per selector change.
    content.undo();
    EXPECT_EQ (control (1).getButtonText(), "CC0");
    EXPECT_EQ (content.getMessageBox().getSelectedItemIndex(), 0);
    EXPECT_EQ (tableChannel (userDefinedMode, 1), 5);

    content.redo();
    EXPECT_EQ (control (1).getButtonText(), "CC7");

    // A mistaken load is undone too.
    prompts.fileToChoose = file;
    prompts.saveAnswers = { UserPrompts::SaveChoice::discard };
    click (command ("Load File"));
    ASSERT_EQ (control (1).getButtonText(), " C(-1)");

    content.undo();
    EXPECT_EQ (control (1).getButtonText(), "CC7");
    EXPECT_EQ (tableType (userDefinedMode, 1), MessageType::cc);
    EXPECT_TRUE (control (1).getToggleState());
    content.redo();
    EXPECT_EQ (control (1).getButtonText(), " C(-1)");
    EXPECT_EQ (tableType (userDefinedMode, 1), MessageType::note);
}

TEST_F (ContentComponentTest, ChangedWorkIsOfferedForSavingBeforeItIsLeft)
{
    auto& content = panel.content;
    auto& prompts = *panel.prompts;
    using Choice = UserPrompts::SaveChoice;

    // Nothing changed: nothing asked.
    EXPECT_TRUE (content.askToSaveChanges());
    EXPECT_TRUE (prompts.saveQuestions.empty());

    selectMode (userDefinedMode);
    click (control (1));
    control (1).setValue (9);
    selectMode (mcpMode);

    prompts.saveAnswers = { Choice::cancel };
    EXPECT_FALSE (content.askToSaveChanges());
    ASSERT_EQ (prompts.saveQuestions.size(), 1u);
    EXPECT_EQ (prompts.saveQuestions[0].title, "Unsaved Mapping");
    EXPECT_TRUE (prompts.saveQuestions[0].message.contains ("User Defined (MCP)"));

    prompts.saveAnswers = { Choice::discard };
    EXPECT_TRUE (content.askToSaveChanges());
    EXPECT_TRUE (prompts.chooserTitles.isEmpty());

    // Save shows the changed map and saves it; a dismissed chooser saves nothing and ends nothing.
    prompts.saveAnswers = { Choice::save };
    EXPECT_FALSE (content.askToSaveChanges());
    EXPECT_EQ (model().getMode(), userDefinedMode);
    EXPECT_EQ (content.getControlModeBox().getSelectedItemIndex(), 3);

    const auto file = temporaryFolder().getChildFile ("changed.omro");
    prompts.fileToChoose = file;
    prompts.saveAnswers = { Choice::save };
    EXPECT_TRUE (content.askToSaveChanges());
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (juce::parseXML (file)->getStringAttribute ("mode"), "user-defined");

    const auto asked = prompts.saveQuestions.size();
    EXPECT_TRUE (content.askToSaveChanges());
    EXPECT_EQ (prompts.saveQuestions.size(), asked);

    // Load File asks first; Cancel keeps the chooser closed.
    control (1).setValue (10);
    prompts.chooserTitles.clear();
    prompts.saveAnswers = { Choice::cancel };
    click (command ("Load File"));
    EXPECT_TRUE (prompts.chooserTitles.isEmpty());
    EXPECT_EQ ((int) currentMap().findControl (1)[ids::value], 10);

    prompts.saveAnswers = { Choice::discard };
    click (command ("Load File"));
    EXPECT_EQ (prompts.chooserTitles, juce::StringArray ("Load Mapping"));
    EXPECT_EQ ((int) currentMap().findControl (1)[ids::value], 9);
}

TEST_F (ContentComponentTest, SaveAddsTheExtensionAndAFailedSaveSaysSo)
{
    auto& prompts = *panel.prompts;
    const auto folder = temporaryFolder().getChildFile ("saves");
    folder.createDirectory();

    struct Case { const char* chosen; const char* written; };
    const Case cases[] {
        { "mymap", "mymap.omro" },
        { "other.omro", "other.omro" },
        { "my.map", "my.map" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.chosen);
        prompts.fileToChoose = folder.getChildFile (c.chosen);
        click (command ("Save File"));
        EXPECT_TRUE (folder.getChildFile (c.written).existsAsFile());
        EXPECT_TRUE (prompts.warnings.empty());
    }

    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 3);

    // Inside a file, nothing can be written.
    const auto blocker = folder.getChildFile ("plain-file");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    prompts.fileToChoose = blocker.getChildFile ("mymap");
    click (command ("Save File"));
    ASSERT_EQ (prompts.warnings.size(), 1u);
    EXPECT_EQ (prompts.warnings[0].title, "Save Mapping");
    EXPECT_EQ (prompts.warnings[0].message, "Failed to write mapping file");
}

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
    ASSERT_TRUE (content.getMessageBox().isEnabled());
    content.setXSModel (true);
    EXPECT_EQ (content.getSelectedControl(), nullptr);

    for (auto* box : boxes)
    {
        EXPECT_EQ (box->getNumItems(), 0);
        EXPECT_FALSE (box->isEnabled());
    }

    // A control the XS shows stays selected.
    content.setXSModel (false);
    click (control (1));
    content.setXSModel (true);
    EXPECT_EQ (content.getSelectedControl(), &control (1));
    EXPECT_TRUE (content.getMessageBox().isEnabled());
}

namespace
{
    // Collects the areas a component is asked to draw again.
    struct RepaintRecorder : public juce::CachedComponentImage
    {
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { areas.add ({ 0, 0, 100000, 100000 }); return true; }
        bool invalidate (const juce::Rectangle<int>& area) override { areas.add (area); return true; }
        void releaseResources() override {}

        juce::Array<juce::Rectangle<int>> areas;
    };
}

TEST_F (ContentComponentTest, PointerMovesRepaintOnlyTheHoverBoxesThatChange)
{
    auto& content = panel.content;
    content.setVisible (true);
    auto* recorder = new RepaintRecorder();
    content.setCachedComponentImage (recorder);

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

    for (auto& area : areas)
        EXPECT_TRUE (area.isEmpty() || box.contains (area)) << area.toString();

    areas = move (104.0f, 32.0f);

    for (auto& area : areas)
        EXPECT_LE (area.getWidth() * area.getHeight(), box.getWidth() * box.getHeight()) << area.toString();

    areas = move (300.0f, 300.0f);
    ASSERT_FALSE (areas.isEmpty());

    for (auto& area : areas)
        EXPECT_TRUE (area.isEmpty() || area.getY() < 60) << area.toString();

    content.setCachedComponentImage (nullptr);
}

TEST_F (ContentComponentTest, TheControlWithTheKeyboardFocusIsMarked)
{
    auto& content = panel.content;
    auto& box = content.getMessageBox();
    const auto mark = juce::Colour (0xff1e90ff);

    auto markedAt = [&] (juce::Point<int> p)
    {
        const auto c = pixelAt (p.x, p.y);
        return std::abs (c.getRed() - mark.getRed()) < 40 && std::abs (c.getBlue() - mark.getBlue()) < 40
               && std::abs (c.getGreen() - mark.getGreen()) < 40;
    };

    const auto besideBox = box.getBounds().getCentre().withX (box.getX() - 2);
    EXPECT_FALSE (markedAt (besideBox));

    content.globalFocusChanged (&box);
    EXPECT_EQ (content.getFocusMarkArea(), box.getBounds().expanded (3));
    EXPECT_TRUE (markedAt (besideBox));

    // A control inside a section is marked where it lies in the panel; the panel itself has no mark.
    content.globalFocusChanged (&control (1));
    EXPECT_EQ (content.getFocusMarkArea(), content.getLocalArea (&control (1), control (1).getLocalBounds()).expanded (3));
    EXPECT_FALSE (markedAt (besideBox));

    content.globalFocusChanged (&content);
    EXPECT_TRUE (content.getFocusMarkArea().isEmpty());
}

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

            for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
                if (! glyphs.getGlyph (i).isWhitespace())
                    drawn << juce::String::charToString (glyphs.getGlyph (i).getCharacter());

            EXPECT_EQ (drawn, button.getButtonText().removeCharacters (" ")) << "mode " << mode << ", control " << id;
        }
    }
}

} // namespace omro::test