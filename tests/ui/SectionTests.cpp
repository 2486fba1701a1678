/*
 * Builds the mixer and control sections directly, then inside a whole panel, and compares their
 * child components with tables of ids, bounds and texts. Buttons are looked up by control id,
 * while labels have no id here and are found by their exact bounds. Captions come from the shared
 * model: a section takes them when it is built and again when bindControls() is called, so a mode
 * change has to come before that call. The last test switches one panel between the X and the XS
 * and checks each control's parent, whether it is shown, and the room its section has.
 */
#include "ui/UiTestSupport.h"
#include "model/SurfaceGeometry.h"
#include <map>

namespace omro::test
{

namespace
{
    using SectionTest = ModelTest;

    // Looks at direct children alone, so a component nested inside another child is not counted.
    // The dynamic_cast also accepts classes derived from Type, which lets one call gather buttons
    // of different kinds.
    template <typename Type>
    juce::Array<Type*> childrenOfType (juce::Component& parent)
    {
        juce::Array<Type*> found;

        for (auto* child : parent.getChildren())
            if (auto* c = dynamic_cast<Type*> (child))
                found.add (c);

        return found;
    }

    // The bounds are relative to the parent and must match to the pixel; the first match in child
    // order wins. The result is null when nothing sits there, so a label moved by one pixel shows
    // up as a missing label.
    juce::Label* labelAt (juce::Component& parent, juce::Rectangle<int> bounds)
    {
        for (auto* label : childrenOfType<juce::Label> (parent))
            if (label->getBounds() == bounds)
                return label;

        return nullptr;
    }
}

TEST_F (SectionTest, MixerButtonsSitAtTheirPlacesAndShowTheirControls)
{
    // No mode is set first, so the note names expected below are those of the mode the fixture
    // starts in.
    MixerSection section;
    EXPECT_EQ (section.getWidth(), 600);
    EXPECT_EQ (section.getHeight(), 400);
    // 58 is seven rows of eight strips plus User A and User B. The 26 labels are three rows of
    // eight, for knob captions, Mon captions and strip numbers, plus the two User labels.
    EXPECT_EQ (childrenOfType<MappableButton> (section).size(), 58);
    EXPECT_EQ (childrenOfType<juce::Label> (section).size(), 26);

    // Strips lie 64 pixels apart: a button of strip n starts at 24 + 64 * (n - 1), so SEL 4 is at
    // 24 + 192 = 216 and SOLO 8 at 24 + 448 = 472. Faders follow the same step from 29, which puts
    // fader 8 at 477. The text is compared exactly, including the blank before a one-letter note
    // name.
    struct Case { int id; juce::Rectangle<int> bounds; const char* text; };
    const Case cases[] {
        {   1, {  24, 160, 51, 25 }, " C(-1)" },    // REC 1
        {  16, { 472, 200, 51, 25 }, "D#(0)" },    // SOLO 8
        {  19, { 152, 240, 51, 25 }, "F#(0)" },    // MUTE 3
        {  28, { 216, 280, 51, 25 }, "D#(1)" },     // SEL 4
        {  33, {  24,  80, 51, 25 }, "" },          // Mon 1: text in its label
        {  95, {  24,  54, 51, 25 }, "" },          // knob 1: text in its label
        { 102, { 472,  54, 51, 25 }, "" },
        { 104, {  29, 356, 42, 68 }, "PB.1" },      // fader 1
        { 111, { 477, 356, 42, 68 }, "PB.8" },
        { 113, { 152, 446, 51, 42 }, "F#(7)" },     // User A
        { 114, { 344, 446, 51, 42 }, " G(7)" },     // User B
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto* button = findControlButton (section, c.id);
        ASSERT_NE (button, nullptr);
        EXPECT_EQ (button->getBounds(), c.bounds);
        EXPECT_EQ (button->getButtonText(), juce::String (c.text));
    }

    // Ids 95 and 104 are rows of the table above, so a missing button has already ended the test
    // before these unchecked dereferences.
    EXPECT_EQ (findControlButton (section, 95)->getKind(), ControlKind::knob);
    EXPECT_EQ (findControlButton (section, 104)->getKind(), ControlKind::fader);
    EXPECT_EQ (findControlButton (section, 95)->getName(), "pan1");

    // Labels do not all keep the 64 pixel step, so their places cannot be worked out from the
    // buttons: the fourth knob is at 216 but its caption at 217, and the sixth Mon caption is at
    // 343 instead of 344.
    struct LabelCase { juce::Rectangle<int> bounds; const char* text; };
    const LabelCase labels[] {
        { {  24,  22, 51, 24 }, "CC16" },       // knob captions, two of them off the column
        { { 217,  22, 51, 24 }, "CC19" },
        { { 281,  22, 51, 24 }, "CC20" },
        { {  24, 112, 51, 24 }, "G#(1)" },     // Mon captions
        { { 343, 112, 51, 24 }, "C#(2)" },
        { {  85, 320, 51, 24 }, "(2)" },        // strip numbers
        { { 471, 320, 51, 24 }, "(8)" },
        { {  98, 457, 45, 18 }, "USER A" },
        { { 403, 457, 45, 18 }, "USER B" },
    };

    for (const auto& l : labels)
    {
        SCOPED_TRACE (l.text);
        auto* label = labelAt (section, l.bounds);
        ASSERT_NE (label, nullptr);
        EXPECT_EQ (label->getText(), juce::String (l.text));
        EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (0xff000000));
        EXPECT_EQ (label->getFont().getHeight(), 15.0f);
    }

    // The colour is ARGB: white with an alpha of 0x0a, 10 of 255, so the label's background is
    // only a faint tint.
    EXPECT_EQ (labelAt (section, { 98, 457, 45, 18 })->findColour (juce::Label::backgroundColourId), juce::Colour (0x0affffff));

    // The layout does not depend on the bounds the panel gives.
    section.setBounds (0, 66, 540, 500);
    // This button ends at y 446 + 42 = 488, within the 500 just given but below the height of 400
    // the section starts with. The section's starting size is therefore no measure of the room its
    // controls take.
    EXPECT_EQ (findControlButton (section, 113)->getBounds(), juce::Rectangle<int> (152, 446, 51, 42));
}

TEST_F (SectionTest, ControlButtonsSitAtTheirPlacesAndShowTheirControls)
{
    // The section holds the ids the mixer does not: 41 to 94, the jog wheel 103 and the master
    // fader 112, which makes 54 + 2 = 56.
    ControlSection section;
    EXPECT_EQ (section.getName(), "ControlSection");
    EXPECT_EQ (childrenOfType<MappableButton> (section).size(), 56);
    EXPECT_EQ (childrenOfType<juce::Label> (section).size(), 1);

    struct Case { int id; juce::Rectangle<int> bounds; const char* text; };
    const Case cases[] {
        {  41, { 136,  16, 51, 25 }, " E(3)" },
        {  45, { 392,  16, 51, 25 }, "D#(3)" },
        {  46, { 136,  77, 51, 25 }, " C(-1)" },
        {  55, {  72, 136, 51, 25 }, " E(2)" },
        {  89, { 264, 416, 51, 25 }, " F(7)" },
        {  90, { 136, 416, 51, 25 }, " C(7)" },
        {  94, { 136, 496, 51, 25 }, "C#(7)" },
        { 103, { 343, 429, 96, 96 }, "" },
        { 112, {   2, 400, 42, 68 }, "PB.9" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto* button = findControlButton (section, c.id);
        ASSERT_NE (button, nullptr);
        EXPECT_EQ (button->getBounds(), c.bounds);
        EXPECT_EQ (button->getButtonText(), juce::String (c.text));
    }

    EXPECT_EQ (findControlButton (section, 103)->getKind(), ControlKind::jogWheel);
    EXPECT_EQ (findControlButton (section, 112)->getKind(), ControlKind::masterFader);

    // The wheel's own text is empty because its caption is a separate label, three pixels below
    // it: the wheel ends at y 429 + 96 = 525 and the label starts at 528.
    auto* jogLabel = labelAt (section, { 344, 528, 96, 32 });
    ASSERT_NE (jogLabel, nullptr);
    EXPECT_EQ (jogLabel->getName(), "jogLabel");
    EXPECT_EQ (jogLabel->getText(), "CC60");
}

// Both sections are built before the mode changes, so the new captions can only come from binding
// again. Each section is bound by its own call, and a caption may become empty: button 113 has no
// text in HUI and gets one again in Logic.
TEST_F (SectionTest, BindingAgainShowsTheCurrentModesCaptions)
{
    MixerSection mixer;
    ControlSection controls;

    model().setMode (huiMode);
    mixer.bindControls();
    controls.bindControls();

    EXPECT_EQ (findControlButton (mixer, 1)->getButtonText(), "REC.1");
    EXPECT_EQ (findControlButton (mixer, 113)->getButtonText(), "");
    EXPECT_EQ (findControlButton (mixer, 104)->getButtonText(), "Vol.1");
    EXPECT_NE (labelAt (mixer, { 24, 22, 51, 24 }), nullptr);
    EXPECT_EQ (labelAt (mixer, { 24, 22, 51, 24 })->getText(), "Pan.1");
    // Strip numbers belong to the surface and not to the map, so this one reads the same as before
    // the mode change.
    EXPECT_EQ (labelAt (mixer, { 85, 320, 51, 24 })->getText(), "(2)");
    EXPECT_EQ (labelAt (controls, { 344, 528, 96, 32 })->getText(), "Tape Tspt?");
    EXPECT_EQ (findControlButton (controls, 112)->getButtonText(), "Vol.M");

    model().setMode (logicMode);
    mixer.bindControls();
    controls.bindControls();
    EXPECT_EQ (findControlButton (controls, 41)->getButtonText(), "Name/ Value");
    EXPECT_EQ (findControlButton (mixer, 113)->getButtonText(), "User A");
}

TEST_F (SectionTest, ThePanelShowsEachModelsControlsInSectionsWithRoomForTheirPlaces)
{
    Panel panel;
    auto& content = panel.content;
    // Needs an entry for each section a control place can name. Indexing the map with another one
    // would add a null pointer, which the size check below would then dereference.
    std::map<SurfaceSection, juce::Component*> sections { { SurfaceSection::mixer, &content.getMixerSection() },
                                                          { SurfaceSection::control, &content.getControlSection() } };

    // One panel goes through both models, X first, so the second round also checks that switching
    // hides what the XS lacks.
    for (const bool xs : { false, true })
    {
        SCOPED_TRACE (xs ? "XS" : "X");
        content.setXSModel (xs);

        for (int id = 1; id <= numControls; ++id)
        {
            SCOPED_TRACE (id);
            // Dereferenced unchecked: each id from 1 to numControls must have a place.
            const auto& place = *findControlPlace (id);
            auto* button = findControlButton (content, id);
            ASSERT_NE (button, nullptr);
            EXPECT_EQ (button->getParentComponent(), sections[place.section]);
            // On the X each control is expected to be shown; on the XS just those whose place
            // names both models. A hidden control keeps its button and its parent, which is why
            // the lookup above must succeed in both rounds.
            EXPECT_EQ (content.getControlMarks().isShown (*button), ! xs || place.models == SurfaceModels::xAndXs);
        }

        for (auto [section, component] : sections)
        {
            // A section the model does not show may have any size.
            if (component->isVisible())
            {
                // Compared with the right and bottom edges, not the width and height, since an
                // offset at the left or top takes up room too.
                EXPECT_GE (component->getWidth(), sectionBounds (section).getRight());
                EXPECT_GE (component->getHeight(), sectionBounds (section).getBottom());
            }
        }
    }
}

} // namespace omro::test
