#include "ui/ControlSection.h"
#include "model/ZentrolaProX.h"

namespace omro
{

namespace
{
    struct FunctionButtonPlace
    {
        int id, x, y;
        const char* text;
    };

    // Ids 41 to 94 in order, with their place (51 x 25 each) and their text before binding.
    constexpr FunctionButtonPlace functionButtonPlaces[] {
        { 41, 136,  16, "Name/ Value" }, { 42, 200,  16, "SMPTE" }, { 43, 264,  16, "<<" },
        { 44, 328,  16, ">>" }, { 45, 392,  16, "DAW" }, { 46, 136,  77, "" },
        { 47, 200,  56, "View Selectr" }, { 48, 264,  56, "Track/ Clip" },
        { 49, 328,  56, "Show/Hide Browser" }, { 50, 392,  56, "Show/Clip Detail" },
        { 51, 200,  96, "" }, { 52, 264,  96, "" }, { 53, 328,  96, "" }, { 54, 392,  96, "" },
        { 55,  72, 136, "I/O" }, { 56, 136, 136, "Pan" }, { 57, 200, 136, "Send" },
        { 58, 264, 136, "Instrmt Rack" }, { 59, 328, 136, "Return Track" }, { 60, 392, 136, "" },
        { 61,  72, 176, "Draw Mode" }, { 62, 136, 176, "Follow" }, { 63, 200, 176, "Punch In" },
        { 64, 264, 176, "Punch Out" }, { 65, 328, 176, "" }, { 66, 392, 176, "Undo" },
        { 67, 200, 216, "Prev" }, { 68, 264, 216, "Add" }, { 69, 328, 216, "Next" }, { 70, 392, 216, "" },
        { 71, 200, 256, "Start" }, { 72, 264, 256, "End" }, { 73, 328, 256, "" }, { 74, 392, 256, "" },
        { 75, 200, 296, "Lock" }, { 76, 264, 296, "Flip" }, { 77, 328, 296, "" }, { 78, 392, 296, "" },
        { 79, 200, 336, "<<8" }, { 80, 264, 336, "8>>" }, { 81, 328, 336, "1<" }, { 82, 392, 336, ">1" },
        { 83,  72, 376, "Rewind" }, { 84, 136, 376, "FastFwd" }, { 85, 200, 376, "Loop" },
        { 86, 264, 376, "Stop" }, { 87, 328, 376, "Play" }, { 88, 392, 376, "Record" },
        { 89, 264, 416, "Scrub" }, { 90, 136, 416, "Up" },
        { 91,  72, 456, "Left" }, { 92, 136, 456, "Zoom" }, { 93, 200, 456, "Right" },
        { 94, 136, 496, "Down" },
    };

    static_assert (std::size (functionButtonPlaces) == ControlSection::lastFunctionId - ControlSection::firstFunctionId + 1);

    constexpr int jogWheelId = 103;
    constexpr int masterFaderId = 112;
}

ControlSection::ControlSection()
{
    setName ("ControlSection");

    auto addButton = [this] (const juce::String& text)
    {
        auto button = std::make_unique<MappableButton> ("new button");
        button->setButtonText (text);
        addAndMakeVisible (*button);
        button->addListener (this);
        return button;
    };

    for (const auto& place : functionButtonPlaces)
        functionButtons.push_back (addButton (place.text));

    jogWheelButton = addButton ({});

    jogLabel = std::make_unique<juce::Label> ("jogLabel", "Tape Tspt");
    jogLabel->setFont (juce::Font (15.0f, juce::Font::plain).withTypefaceStyle ("Regular"));
    jogLabel->setJustificationType (juce::Justification::centred);
    jogLabel->setEditable (false, false, false);
    jogLabel->setColour (juce::Label::textColourId, juce::Colour (0xff000000));
    addAndMakeVisible (*jogLabel);

    masterFaderButton = addButton ("Vol.M");

    bindControls();
    setSize (600, 400);
}

ControlSection::~ControlSection() = default;

void ControlSection::bindControls()
{
    MappingTree map (ZentrolaProX::getInstance()->getCurrentMap());

    for (size_t i = 0; i < functionButtons.size(); ++i)
        functionButtons[i]->attachToControl (map.findControl (functionButtonPlaces[i].id));

    jogWheelButton->setDisplayLabel (jogLabel.get());
    jogWheelButton->setKind (ControlKind::jogWheel);
    jogWheelButton->attachToControl (map.findControl (jogWheelId));

    masterFaderButton->setKind (ControlKind::masterFader);
    masterFaderButton->attachToControl (map.findControl (masterFaderId));
}

void ControlSection::paint (juce::Graphics&) {}

void ControlSection::resized()
{
    for (size_t i = 0; i < functionButtons.size(); ++i)
        functionButtons[i]->setBounds (functionButtonPlaces[i].x, functionButtonPlaces[i].y, 51, 25);

    jogWheelButton->setBounds (343, 429, 96, 96);
    jogLabel->setBounds (344, 528, 96, 32);
    masterFaderButton->setBounds (2, 400, 42, 68);
}

void ControlSection::buttonClicked (juce::Button*) {}

} // namespace omro
