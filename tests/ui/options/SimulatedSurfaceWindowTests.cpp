#include "ui/UiTestSupport.h"
#include "ui/options/SimulatedSurfaceWindow.h"
#include "ui/DeviceSelectComponent.h"
#include "simulation/SimulatedDevices.h"

namespace omro::test
{

// The simulated surfaces' windows of omro --simulate beside an editor's window on the test's screen.
class SimulatedSurfaceWindowsTest : public ModelTest
{
protected:
    void SetUp() override
    {
        editor.setContentNonOwned (&panel.content, true);
        editor.setTopLeftPosition (0, 0);
        editor.setVisible (true);
        panel.content.onModelShown = [this] (bool xs) { windows.modelShown (xs); };
    }

    void TearDown() override
    {
        panel.content.onModelShown = nullptr;
        editor.clearContentComponent();
        ModelTest::TearDown();
    }

    // Which windows are shown: "X", "XS", "X XS" or "".
    juce::String shown() const
    {
        juce::StringArray names;
        if (windows.getShownWindow (false) != nullptr)  names.add ("X");
        if (windows.getShownWindow (true) != nullptr)   names.add ("XS");
        return names.joinIntoString (" ");
    }

    Panel panel;
    juce::DocumentWindow editor { "Editor", juce::Colours::white, 0, true };
    vexlar::SimulatedDevices devices;
    SimulatedSurfaceWindows windows { devices, panel.content };
};

TEST_F (SimulatedSurfaceWindowsTest, OneAtATimeTheModelShownAndClearOfThePicturesMiddle)
{
    auto& content = panel.content;

    // Before Connect chose a simulated surface, switching the picture opens nothing.
    content.setXSModel (true);
    content.setXSModel (false);
    EXPECT_EQ (shown(), "");
    windows.showFor ("Some Synth");
    EXPECT_EQ (shown(), "");

    windows.showFor ("Zentrola Pro X");
    EXPECT_EQ (shown(), "X");

    // Where it went: not over the middle of the surface's picture.
    const auto picture = content.getMixerSection().getScreenBounds().getUnion (content.getControlSection().getScreenBounds());
    const auto xBounds = windows.getShownWindow (false)->getScreenBounds();
    EXPECT_FALSE (xBounds.contains (picture.getCentre())) << xBounds.toString() << " over " << picture.toString();
    EXPECT_NE (xBounds.getPosition(), juce::Point<int> (0, 0));

    // The picture switched, the simulated surface follows it, and back again.
    content.setXSModel (true);
    EXPECT_EQ (shown(), "XS");
    EXPECT_FALSE (windows.getShownWindow (true)->getScreenBounds().contains (content.getMixerSection().getScreenBounds().getCentre()));
    content.setXSModel (false);
    EXPECT_EQ (shown(), "X");
    EXPECT_EQ (windows.getShownWindow (false)->getScreenBounds(), xBounds) << "a window opened once keeps its place";

    // Connect to the other model's port: its window takes the place of the first.
    windows.showFor ("Zentrola Pro XS");
    EXPECT_EQ (shown(), "XS");

    // A window the user closed stays closed when the picture switches.
    windows.getShownWindow (true)->closeButtonPressed();
    content.setXSModel (false);
    content.setXSModel (true);
    EXPECT_EQ (shown(), "");
}

// Connect chooses the X's port while the XS is shown: the port brings the X back before its window opens,
// which then keeps clear of the middle of the X's picture, not the XS's.
TEST_F (SimulatedSurfaceWindowsTest, AConnectThatSwitchesTheModelPlacesTheWindowByThePortsModel)
{
    auto& content = panel.content;
    ScopedMidiPorts scopedPorts (devices.getPorts());
    const TouchInputReleaser releaser { content };
    content.getSurfaceLink().onDeviceConnected = [this] (const juce::String& name) { windows.showFor (name); };
    panel.prompts->dialogResult = 1;
    panel.prompts->onDialog = [] (juce::Component& chooser)
    {
        auto& box = dynamic_cast<DeviceSelectComponent&> (chooser).getDeviceBox();
        box.setSelectedItemIndex (getSurfaceOutputNames().indexOf ("Zentrola Pro X"), juce::sendNotificationSync);
    };

    // Lower on the screen, where the XS's picture would have it go elsewhere than the X's.
    editor.setTopLeftPosition (0, 160);

    // Where the X's window goes when the X is shown already.
    juce::Rectangle<int> besideTheX;
    {
        SimulatedSurfaceWindows shownFromTheX (devices, content);
        shownFromTheX.showFor ("Zentrola Pro X");
        besideTheX = shownFromTheX.getShownWindow (false)->getScreenBounds();
    }

    content.setXSModel (true);
    findButtonWithText (content, "Connect")->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    ASSERT_FALSE (content.isXSModel());
    ASSERT_EQ (shown(), "X");
    const auto picture = content.getMixerSection().getScreenBounds().getUnion (content.getControlSection().getScreenBounds());
    const auto bounds = windows.getShownWindow (false)->getScreenBounds();
    EXPECT_FALSE (bounds.contains (picture.getCentre())) << bounds.toString() << " over " << picture.toString();
    EXPECT_EQ (bounds, besideTheX) << bounds.toString() << " against " << besideTheX.toString();
    content.getSurfaceLink().onDeviceConnected = nullptr;
}

} // namespace omro::test
