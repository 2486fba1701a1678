/*
 * Checks the text of the system report and the contents of the about box. The report is split at
 * its line ends and held against a table of labels, so label order and padding are fixed along
 * with the wording. The about box's children are looked up by component name and compared in
 * place, text and colour, so renaming a child fails the test just as moving it does.
 */
#include "ui/UiTestSupport.h"
#include "ui/AboutComponent.h"

namespace omro::test
{

TEST (SystemReport, HasThirtyEightLabelledLinesEndedByCrLf)
{
    const auto report = buildSystemReport();
    ASSERT_TRUE (report.endsWith ("\r\n"));

    // Every line ends with CR LF and no other line break occurs.
    EXPECT_FALSE (report.replace ("\r\n", "").containsAnyOf ("\r\n"));
    // The last CR LF is dropped first, or a 39th, empty token would follow. Each remaining pair
    // becomes a single \x01 because fromTokens treats every break character as a separator of its
    // own.
    const auto lines = juce::StringArray::fromTokens (report.dropLastCharacters (2).replace ("\r\n", "\x01"), "\x01", {});
    ASSERT_EQ (lines.size(), 38);

    const char* labels[] {
        "Time and date:    ", "System up-time:   ", "Operating system: ", "Device type:      ",
        "Manufacturer:     ", "User region:      ", "User language:    ", "Display language: ",
        "Number of logical CPUs:  ", "Number of physical CPUs: ", "Memory size:             ",
        "CPU vendor:              ", "CPU model:               ", "CPU speed:               ",
        "CPU has MMX:             ", "CPU has FMA3:            ", "CPU has FMA4:            ",
        "CPU has SSE:             ", "CPU has SSE2:            ", "CPU has SSE3:            ",
        "CPU has SSSE3:           ", "CPU has SSE4.1:          ", "CPU has SSE4.2:          ",
        "CPU has 3DNOW:           ", "CPU has AVX:             ", "CPU has AVX2:            ",
        "CPU has AVX512F:         ", "CPU has AVX512BW:        ", "CPU has AVX512CD:        ",
        "CPU has AVX512DQ:        ", "CPU has AVX512ER:        ", "CPU has AVX512IFMA:      ",
        "CPU has AVX512PF:        ", "CPU has AVX512VBMI:      ", "CPU has AVX512VL:        ",
        "CPU has AVX512VPOPCNTDQ: ", "CPU has Neon:            ", "Free space in home folder: ",
    };

    for (int i = 0; i < 38; ++i)
    {
        SCOPED_TRACE (i + 1);
        const juce::String label (labels[i]);
        // Values line up per block: labels 0 to 7 are padded to 18 characters and 8 to 36 to 25,
        // while the last one needs 27.
        EXPECT_EQ (label.length(), i < 8 ? 18 : (i < 37 ? 25 : 27));
        EXPECT_TRUE (lines[i].startsWith (label)) << lines[i];

        // Indices 14 (MMX) to 36 (Neon) are the 23 feature flags, whose value is yes or no.
        if (i >= 14 && i < 37)
        {
            EXPECT_TRUE (lines[i].endsWith (" yes") || lines[i].endsWith (" no")) << lines[i];
        }
    }

    EXPECT_TRUE (lines[10].endsWith (" MB"));
    EXPECT_TRUE (lines[13].endsWith (" MHz"));
    EXPECT_EQ (lines[8], "Number of logical CPUs:  " + juce::String (juce::SystemStats::getNumCpus()));
   #if JUCE_INTEL
    EXPECT_EQ (lines[36], "CPU has Neon:            no");
   #endif
}

TEST (AboutBox, ShowsNameVersionCopyrightAndLink)
{
    AboutComponent about;
    EXPECT_EQ (about.getWidth(), 500);
    EXPECT_EQ (about.getHeight(), 278);
    EXPECT_EQ (AboutComponent::getVersionText(), "v2.31  Build 2C");

    const juce::String copyright (OMRO_COPYRIGHT_LINE);

    struct Case { const char* name; juce::Rectangle<int> bounds; juce::String text; };
    const Case cases[] {
        { "new label",      {  10,  72, 480, 56 }, "ZentrolaPro X/XS Omro" },
        { "VersionLabel",   {  16, 128, 150, 24 }, "v2.31  Build 2C" },
        { "CopyrightLabel", {  13, 243, copyright.length() * 5, 24 }, copyright },
        { "About Us",       { 393, 242,  94, 24 }, "About Us" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Component* child = nullptr;

        for (auto* candidate : about.getChildren())
            if (candidate->getName() == c.name)
                child = candidate;

        ASSERT_NE (child, nullptr);
        EXPECT_EQ (child->getBounds(), c.bounds);

        // The children are told apart by type: three are plain labels, the link is a
        // HyperlinkButton, and anything else under one of these names is a failure.
        if (auto* label = dynamic_cast<juce::Label*> (child))
        {
            EXPECT_EQ (label->getText(), c.text);
            EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (0xffeeeeee));
            EXPECT_FALSE (label->isEditableOnSingleClick() || label->isEditableOnDoubleClick());
        }
        else if (auto* link = dynamic_cast<juce::HyperlinkButton*> (child))
        {
            EXPECT_EQ (link->getButtonText(), c.text);
            EXPECT_TRUE (link->getURL().toString (false).endsWith (OMRO_MAKER_WEBSITE));
            EXPECT_TRUE (link->getURL().toString (false).contains ("://"));
        }
        else
        {
            ADD_FAILURE() << "unexpected child";
        }
    }

    // Pixel (2, 2) lies outside the four children checked above, so it shows the box's own
    // background.
    const auto snapshot = about.createComponentSnapshot (about.getLocalBounds());
    EXPECT_EQ (snapshot.getPixelAt (2, 2), juce::Colour (0xff222222));
}

} // namespace omro::test
