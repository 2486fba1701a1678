#include "UiTestSupport.h"
#include "device/SimulatedSurface.h"
#include "device/VirtualMidiPorts.h"

namespace omro::test
{

namespace
{
    class KnowYourSurface : public ModelTest
    {
    protected:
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

        juce::Button& command (const juce::String& text) { return *findButtonWithText (panel.content, text); }

        void selectMode (ControlMode mode)
        {
            panel.content.getControlModeBox().setSelectedItemIndex (mode, juce::sendNotificationSync);
        }

        // Gives control id CC 7 on channel 5 through the message editor, as a user does.
        void sendCc7OnChannel5 (int id)
        {
            click (control (id));
            panel.content.getMsgTypeBox().setSelectedId (2, juce::sendNotificationSync);
            panel.content.getChannelBox().setSelectedId (5, juce::sendNotificationSync);
            panel.content.getMessageBox().setSelectedItemIndex (7, juce::sendNotificationSync);
        }

        Panel panel;
    };
}

TEST_F (KnowYourSurface, ControlsThatShareAMessageAreMarkedAndNamed)
{
    auto& content = panel.content;
    auto& marks = content.getControlMarks();
    EXPECT_TRUE (marks.getSharedControls().isEmpty());

    selectMode (userDefinedMode);
    sendCc7OnChannel5 (1);
    sendCc7OnChannel5 (2);
    EXPECT_EQ (marks.getSharedControls(), juce::Array<int> ({ 1, 2 }));
    EXPECT_EQ (content.getSharedWithLabel().getText(), "Also sent by: REC 1");

    click (control (1));
    EXPECT_EQ (content.getSharedWithLabel().getText(), "Also sent by: REC 2");
    click (control (3));
    EXPECT_EQ (content.getSharedWithLabel().getText(), "");

    // The mark is drawn on the picture, over the control.
    const auto mark = marks.getSharedMarkArea (control (2));
    ASSERT_FALSE (mark.isEmpty());
    const auto pixel = content.createComponentSnapshot (content.getLocalBounds()).getPixelAt (mark.getCentreX(), mark.getCentreY());
    EXPECT_EQ (pixel, juce::Colour (ControlMarks::sharedMarkColour));
    EXPECT_TRUE (marks.getSharedMarkArea (control (3)).isEmpty() || ! marks.getSharedControls().contains (3));

    // Send Data still sends, and says how many controls share a message.
    VirtualMidiPorts ports;
    SimulatedSurface surface ("Zentrola Pro X");
    surface.setPauseNeeded (0);
    ports.attach (surface);
    ScopedMidiPorts scopedPorts (ports);
    model().setDeviceName ("Zentrola Pro X");
    click (command ("Send Data"));
    ports.waitUntilDelivered();
    EXPECT_TRUE (surface.getLastTransfer().isGood());
    ASSERT_EQ (panel.prompts->warnings.size(), 1u);
    EXPECT_TRUE (panel.prompts->warnings[0].message.startsWith ("Done!"));
    EXPECT_TRUE (panel.prompts->warnings[0].message.contains ("2 controls share a message")) << panel.prompts->warnings[0].message;

    // Mended, the marks go; other modes have maps of their own.
    click (control (2));
    content.getChannelBox().setSelectedId (6, juce::sendNotificationSync);
    EXPECT_TRUE (marks.getSharedControls().isEmpty());
    EXPECT_EQ (content.getSharedWithLabel().getText(), "");
}

} // namespace omro::test
