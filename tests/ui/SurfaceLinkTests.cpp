/*
 * Drives the link between the panel and a surface's MIDI ports, with simulated surfaces on virtual
 * ports and a fake view in place of the panel. Connecting opens a chooser, which the fake prompts
 * answer; the link then updates the view, the model's device name and the input it listens to. The
 * view and the connection callback write into one list, so a test can compare the order of the
 * calls across both. Touches come back through the message loop, or straight from a call to the
 * link.
 */
#include "ui/UiTestSupport.h"
#include "ui/DeviceSelectComponent.h"
#include "ui/SurfaceLink.h"
#include "simulation/SimulatedSurface.h"
#include "simulation/VirtualMidiPorts.h"
#include "firmware/ProductCatalogue.h"

// Connect, the surface's input and its touches, without a panel: what the link tells the panel, and when.
namespace omro::test
{

namespace
{
    // The panel as the link sees it, writing down what it is told in order.
    class FakeView : public SurfaceLink::View
    {
    public:
        bool isXSModel() const override                   { return xs; }
        // Changes the model as the real view would and notes the call, whereas a test that sets xs
        // directly leaves no entry in the list.
        void showModel (bool shown) override              { xs = shown; told.add (shown ? "model XS" : "model X"); }
        void showConnection (const juce::String& text, const juce::String&) override { told.add ("line " + text); }
        bool isControlShown (int id) override             { return shown.contains (id); }
        void showTouchedControls (const juce::Array<int>& ids) override { touched.push_back (ids); }
        juce::Component* getDialogParent() override       { return &dialogParent; }

        // Shared both ways: tests preset xs and shown as the answers the link gets, and read told
        // and touched as what it said.
        bool xs = false;
        juce::StringArray told;
        juce::Array<int> shown;
        std::vector<juce::Array<int>> touched;
        juce::Component dialogParent;
    };

    // Three surfaces: one port name for each model and one that names neither.
    class SurfaceLinkTest : public ModelTest
    {
    protected:
        // The members, the link among them, are already built when this body runs. The surfaces
        // are therefore attached after the link exists, but before a test opens the chooser.
        SurfaceLinkTest()
        {
            for (auto* surface : { &x, &xs, &unnamed })
            {
                surface->setPauseNeeded (0);
                ports.attach (*surface);
            }

            link.onDeviceConnected = [this] (const juce::String& name) { view.told.add ("connected " + name); };
        }

        // Answers the chooser as a user would: the callback picks the port while the dialog is up,
        // and result 1 accepts it. The index comes from getSurfaceOutputNames(), so the box must
        // list the ports in that same order. The synchronous notification has the choice handled
        // before the dialog returns. Both answers stay set for later dialogs.
        void connectTo (const juce::String& name)
        {
            prompts.dialogResult = 1;
            prompts.onDialog = [name] (juce::Component& chooser)
            {
                auto& box = dynamic_cast<DeviceSelectComponent&> (chooser).getDeviceBox();
                box.setSelectedItemIndex (getSurfaceOutputNames().indexOf (name), juce::sendNotificationSync);
            };
            link.connect();
        }

        // Declared before the link, which lets go of the input before the ports go.
        VirtualMidiPorts ports;
        SimulatedSurface x { "Zentrola Pro X" }, xs { "Zentrola Pro XS" }, unnamed { "Vexlar MIDI 2" };
        ScopedMidiPorts scopedPorts { ports };
        FakePrompts prompts;
        FakeView view;
        SurfaceLink link { model(), prompts, view };
    };
}

TEST_F (SurfaceLinkTest, ConnectShowsThePortsModelThenSaysSoThenTellsWhoeverWaitsForThePort)
{
    // The last case rests on this: the port's name must not identify a model.
    ASSERT_FALSE (vexlar::isIdentified (vexlar::surfaceModelOfPort ("Vexlar MIDI 2")));

    struct Case { const char* what; bool xsShown; const char* port; juce::StringArray told; };
    const Case cases[] {
        { "the XS's port, the X shown", false, "Zentrola Pro XS",
          { "model XS", "line Connected: ZentrolaPro XS", "connected Zentrola Pro XS" } },
        { "the X's port, the X shown", false, "Zentrola Pro X",
          { "line Connected: ZentrolaPro X", "connected Zentrola Pro X" } },
        { "the X's port, the XS shown", true, "Zentrola Pro X",
          { "model X", "line Connected: ZentrolaPro X", "connected Zentrola Pro X" } },
        { "a port that names no model keeps the model shown", true, "Vexlar MIDI 2",
          { "line ", "connected Vexlar MIDI 2" } },
    };

    // The cases share one link, so each connection after the first replaces the one before it.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        view.xs = c.xsShown;
        view.told.clear();
        prompts.dialogs.clear();

        connectTo (c.port);

        // The order counts as well as the content. A model line appears just when the port's model
        // differs from the one shown, and a port without a known model gets an empty connection
        // line.
        EXPECT_EQ (view.told, c.told);
        EXPECT_EQ (model().getDeviceName(), c.port);
        // The link listens to the input with the same name as the chosen output.
        EXPECT_EQ (link.getTouchListener().getInputName(), c.port);
        ASSERT_EQ (prompts.dialogs.size(), 1u);
        EXPECT_EQ (prompts.dialogs[0].centreAround, &view.dialogParent);
    }

    // A cancelled chooser tells nobody anything and keeps the port.
    view.told.clear();
    // The chooser still picks a port through the callback left by connectTo(); the result 0 alone
    // makes it a cancel.
    prompts.dialogResult = 0;
    link.connect();
    EXPECT_TRUE (view.told.isEmpty());
    EXPECT_EQ (model().getDeviceName(), "Vexlar MIDI 2");
}

TEST_F (SurfaceLinkTest, TheInputIsLetGoWhileAJobRunsAndTakenAgainOnlyIfItWasHeld)
{
    auto listeningDuringJob = [this]
    {
        // Stays empty if the job is not run, so a result equal to false shows both that the job
        // ran and that the input was released meanwhile. The job must be done when the call
        // returns, since the value is read right after it.
        std::optional<bool> listening;
        link.whileInputReleased ([&] { listening = link.getTouchListener().isListening(); });
        return listening;
    };

    // A port named without Connect is not listened to, after the job either.
    model().setDeviceName ("Zentrola Pro X");
    // Naming the device sets the model's port but opens no input, so there is nothing to take
    // again afterwards.
    EXPECT_EQ (listeningDuringJob(), std::optional<bool> (false));
    EXPECT_FALSE (link.getTouchListener().isListening());

    connectTo ("Zentrola Pro X");
    ASSERT_TRUE (link.getTouchListener().isListening());
    EXPECT_EQ (listeningDuringJob(), std::optional<bool> (false));
    // The name is there again after the job, so the same input was taken back.
    EXPECT_EQ (link.getTouchListener().getInputName(), "Zentrola Pro X");
}

TEST_F (SurfaceLinkTest, ATouchOfTheSurfaceReachesThePanelOnlyWithControlsItShows)
{
    connectTo ("Zentrola Pro X");

    // From the surface's input, on the message thread.
    view.shown = { 3 };
    // The touch does not arrive within this call, so the loop below runs the message queue in
    // steps of 10 ms, for up to 1000 * 10 ms = 10 s.
    x.touch (3);

    for (int i = 0; i < 1000 && view.touched.empty(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    ASSERT_EQ (view.touched.size(), 1u);
    EXPECT_EQ (view.touched[0], juce::Array<int> ({ 3 }));

    // The same message with nothing of it shown: the panel hears nothing.
    view.shown.clear();
    // Called directly, without the port, so the result can be checked at once. Control 3 must send
    // a message in the current map, as the result of messageOfControl() is dereferenced unchecked.
    link.touchControl (*messageOfControl (model().getMode(), model().getCurrentMap(), 3));
    EXPECT_EQ (view.touched.size(), 1u);
    view.shown = { 3 };
    // With the control shown again the same message does get through, so the silence before came
    // from the view's answer and not from the message.
    link.touchControl (*messageOfControl (model().getMode(), model().getCurrentMap(), 3));
    EXPECT_EQ (view.touched.size(), 2u);
}

} // namespace omro::test
