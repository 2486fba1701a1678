#include "ui/MixerSection.h"
#include "model/ZentrolaProX.h"

namespace omro
{

namespace
{
    int stripX (int strip) { return 24 + 64 * strip; }   // strip counted from 0

    // Captions that sit a pixel or two off their strip's column.
    constexpr int knobLabelX[]   { 24, 88, 152, 217, 281, 344, 408, 472 };
    constexpr int monLabelX[]    { 24, 88, 152, 216, 280, 343, 408, 472 };
    constexpr int numberLabelX[] { 24, 85, 151, 216, 280, 344, 408, 471 };
}

MixerSection::MixerSection()
{
    for (int n = 0; n < numStrips; ++n)
    {
        auto& strip = strips[(size_t) n];
        const auto number = juce::String (n + 1);

        addLabel (strip.knobLabel, "Pan. 1");
        addButton (strip.knob, "pan" + number, {});
        addButton (strip.mon, "new button", {});
        addLabel (strip.monLabel, "Mon1");
        addButton (strip.rec, "new button", "REC.1");
        addButton (strip.solo, "new button", "SOLO." + number);
        addButton (strip.mute, "new button", "MUTE." + number);
        addButton (strip.sel, "new button", "SEL." + number);
        addLabel (strip.numberLabel, "(" + number + ")");
        addButton (strip.fader, "new button", "Vol." + number);
    }

    addButton (userAButton, "new button", "UserA");
    addButton (userBButton, "new button", "UserB");

    for (auto* label : { &addLabel (userALabel, "USER A"), &addLabel (userBLabel, "USER B") })
        label->setColour (juce::Label::backgroundColourId, juce::Colour (0x0affffff));

    bindControls();
    setSize (600, 400);
}

MixerSection::~MixerSection() = default;

MappableButton& MixerSection::addButton (std::unique_ptr<MappableButton>& holder, const juce::String& name,
                                         const juce::String& text)
{
    holder = std::make_unique<MappableButton> (name);
    holder->setButtonText (text);
    addAndMakeVisible (*holder);
    holder->addListener (this);
    return *holder;
}

juce::Label& MixerSection::addLabel (std::unique_ptr<juce::Label>& holder, const juce::String& text)
{
    holder = std::make_unique<juce::Label> ("new label", text);
    holder->setFont (juce::Font (15.0f, juce::Font::plain).withTypefaceStyle ("Regular"));
    holder->setJustificationType (juce::Justification::centred);
    holder->setEditable (false, false, false);
    holder->setColour (juce::Label::textColourId, juce::Colour (0xff000000));
    addAndMakeVisible (*holder);
    return *holder;
}

MappableButton& MixerSection::buttonForControl (int id)
{
    // Ids 1-40: REC, SOLO, MUTE, SEL and Mon of strips 1-8, in rows of eight.
    auto& strip = strips[(size_t) ((id - 1) % numStrips)];

    switch ((id - 1) / numStrips)
    {
        case 0:  return *strip.rec;
        case 1:  return *strip.solo;
        case 2:  return *strip.mute;
        case 3:  return *strip.sel;
        default: return *strip.mon;
    }
}

void MixerSection::bindControls()
{
    MappingTree map (ZentrolaProX::getInstance()->getCurrentMap());

    for (int n = 0; n < numStrips; ++n)
    {
        auto& strip = strips[(size_t) n];
        strip.knob->setDisplayLabel (strip.knobLabel.get());
        strip.knob->setKind (ControlKind::knob);
        strip.knob->attachToControl (map.findControl (95 + n));
    }

    for (int n = 0; n < numStrips; ++n)
    {
        auto& strip = strips[(size_t) n];
        strip.fader->setKind (ControlKind::fader);
        strip.fader->attachToControl (map.findControl (104 + n));
    }

    for (int id = 1; id <= 40; ++id)
    {
        auto node = map.findControl (id);
        auto& button = buttonForControl (id);

        if (id > 32)
            button.setDisplayLabel (strips[(size_t) (id - 33)].monLabel.get());

        button.attachToControl (node);
    }

    userAButton->setKind (ControlKind::button);
    userAButton->attachToControl (map.findControl (113));
    userBButton->setKind (ControlKind::button);
    userBButton->attachToControl (map.findControl (114));
}

void MixerSection::paint (juce::Graphics&) {}

void MixerSection::resized()
{
    for (int n = 0; n < numStrips; ++n)
    {
        auto& strip = strips[(size_t) n];
        const auto x = stripX (n);

        strip.knobLabel->setBounds (knobLabelX[n], 22, 51, 24);
        strip.knob->setBounds (x, 54, 51, 25);
        strip.mon->setBounds (x, 80, 51, 25);
        strip.monLabel->setBounds (monLabelX[n], 112, 51, 24);
        strip.rec->setBounds (x, 160, 51, 25);
        strip.solo->setBounds (x, 200, 51, 25);
        strip.mute->setBounds (x, 240, 51, 25);
        strip.sel->setBounds (x, 280, 51, 25);
        strip.numberLabel->setBounds (numberLabelX[n], 320, 51, 24);
        strip.fader->setBounds (x + 5, 356, 42, 68);
    }

    userAButton->setBounds (152, 446, 51, 42);
    userBButton->setBounds (344, 446, 51, 42);

    // The user captions sit beside their buttons, vertically centred on them.
    const auto a = userAButton->getBounds();
    const auto b = userBButton->getBounds();
    userALabel->setBounds ((int) ((float) a.getX() - 8.0f - 45.6f), a.getY() + (a.getHeight() - 19) / 2, 45, 18);
    userBLabel->setBounds (b.getRight() + 8, b.getY() + (b.getHeight() - 19) / 2, 45, 18);
}

void MixerSection::buttonClicked (juce::Button*) {}

} // namespace omro
