/*
 * Builds the text report on the computer and lays out the about box. The report writes pairs of
 * label and value through one local helper: the general facts, a line per table row, then the free
 * disk space. The box creates its labels and link in the constructor, whose final setSize() leads
 * to resized(), where they get their places. Version text and link address come from static
 * functions that need no box.
 */
#include "ui/AboutComponent.h"

namespace omro
{

namespace
{
    // These strings are built during static initialisation, whose order between source files is
    // not fixed, so no other file's static initialiser may call getVersionText() or
    // getWebsiteUrl().
    const juce::String applicationName ("ZentrolaPro X/XS Omro");
    const juce::String versionNumber ("2.31");
    const juce::String buildCode ("2c");
    const juce::String copyrightLine (OMRO_COPYRIGHT_LINE);
    const juce::String makerWebsite (OMRO_MAKER_WEBSITE);

    const juce::Colour lightText (0xffeeeeee);

    juce::String yesNo (bool value) { return value ? "yes" : "no"; }

    struct CpuFeature
    {
        const char* label;
        // Held as an address and called when the report is built, which lets the table itself be
        // constexpr.
        bool (*isPresent)() noexcept;
    };

    // Each row becomes one report line: the 14 lines before them, these 23 and the one after them
    // make 38, so a new row changes the report's length. Labels are padded to 25 characters to
    // line the answers up.
    constexpr CpuFeature cpuFeatures[] {
        { "CPU has MMX:             ", juce::SystemStats::hasMMX },
        { "CPU has FMA3:            ", juce::SystemStats::hasFMA3 },
        { "CPU has FMA4:            ", juce::SystemStats::hasFMA4 },
        { "CPU has SSE:             ", juce::SystemStats::hasSSE },
        { "CPU has SSE2:            ", juce::SystemStats::hasSSE2 },
        { "CPU has SSE3:            ", juce::SystemStats::hasSSE3 },
        { "CPU has SSSE3:           ", juce::SystemStats::hasSSSE3 },
        { "CPU has SSE4.1:          ", juce::SystemStats::hasSSE41 },
        { "CPU has SSE4.2:          ", juce::SystemStats::hasSSE42 },
        { "CPU has 3DNOW:           ", juce::SystemStats::has3DNow },
        { "CPU has AVX:             ", juce::SystemStats::hasAVX },
        { "CPU has AVX2:            ", juce::SystemStats::hasAVX2 },
        { "CPU has AVX512F:         ", juce::SystemStats::hasAVX512F },
        { "CPU has AVX512BW:        ", juce::SystemStats::hasAVX512BW },
        { "CPU has AVX512CD:        ", juce::SystemStats::hasAVX512CD },
        { "CPU has AVX512DQ:        ", juce::SystemStats::hasAVX512DQ },
        { "CPU has AVX512ER:        ", juce::SystemStats::hasAVX512ER },
        { "CPU has AVX512IFMA:      ", juce::SystemStats::hasAVX512IFMA },
        { "CPU has AVX512PF:        ", juce::SystemStats::hasAVX512PF },
        { "CPU has AVX512VBMI:      ", juce::SystemStats::hasAVX512VBMI },
        { "CPU has AVX512VL:        ", juce::SystemStats::hasAVX512VL },
        { "CPU has AVX512VPOPCNTDQ: ", juce::SystemStats::hasAVX512VPOPCNTDQ },
        { "CPU has Neon:            ", juce::SystemStats::hasNeon },
    };
}

juce::String buildSystemReport()
{
    using Stats = juce::SystemStats;
    // The cast drops fractions of a millisecond; the "0" passed further down is the text for a
    // duration of zero.
    const auto upTime = juce::RelativeTime::milliseconds ((juce::int64) juce::Time::getMillisecondCounterHiRes());

    juce::String report;
    auto line = [&report] (const juce::String& label, const juce::String& value) { report << label << value << juce::newLine; };

    line ("Time and date:    ", juce::Time::getCurrentTime().toString (true, true, true, false));
    line ("System up-time:   ", upTime.getDescription ("0"));
    line ("Operating system: ", Stats::getOperatingSystemName());
    line ("Device type:      ", Stats::getDeviceDescription());
    line ("Manufacturer:     ", Stats::getDeviceManufacturer());
    line ("User region:      ", Stats::getUserRegion());
    line ("User language:    ", Stats::getUserLanguage());
    line ("Display language: ", Stats::getDisplayLanguage());
    line ("Number of logical CPUs:  ", juce::String (Stats::getNumCpus()));
    line ("Number of physical CPUs: ", juce::String (Stats::getNumPhysicalCpus()));
    line ("Memory size:             ", juce::String (Stats::getMemorySizeInMegabytes()) + " MB");
    line ("CPU vendor:              ", Stats::getCpuVendor());
    line ("CPU model:               ", Stats::getCpuModel());
    line ("CPU speed:               ", juce::String (Stats::getCpuSpeedInMegahertz()) + " MHz");

    for (const auto& feature : cpuFeatures)
        line (feature.label, yesNo (feature.isPresent()));

    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // Counts the free bytes of the whole volume that holds the home folder.
    line ("Free space in home folder: ", juce::File::descriptionOfSizeInBytes (home.getBytesFreeOnVolume()));

    return report;
}

//==============================================================================
AboutComponent::AboutComponent()
{
    titleLabel = std::make_unique<juce::Label> ("new label", applicationName);
    titleLabel->setFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), 50.0f, juce::Font::plain).withTypefaceStyle ("Bold"));
    titleLabel->setColour (juce::Label::textColourId, lightText);
    titleLabel->setEditable (false, false, false);
    addAndMakeVisible (*titleLabel);

    copyrightLabel = std::make_unique<juce::Label> ("CopyrightLabel", copyrightLine);
    copyrightLabel->setFont (juce::Font (15.0f, juce::Font::plain).withTypefaceStyle ("Regular"));
    copyrightLabel->setColour (juce::Label::textColourId, lightText);
    copyrightLabel->setEditable (false, false, false);
    addAndMakeVisible (*copyrightLabel);

    linkButton = std::make_unique<juce::HyperlinkButton> ("About Us", getWebsiteUrl());
    addAndMakeVisible (*linkButton);

    versionLabel = std::make_unique<juce::Label> ("VersionLabel", getVersionText());
    versionLabel->setColour (juce::Label::textColourId, lightText);
    versionLabel->setEditable (false, false, false);
    addAndMakeVisible (*versionLabel);

    // Has to stay last: it calls resized(), which uses the label and button pointers unchecked.
    setSize (500, 278);
}

AboutComponent::~AboutComponent() = default;

juce::String AboutComponent::getVersionText()
{
    // Gives "v2.31  Build 2C": the build code is stored in lower case.
    return "v" + versionNumber + "  Build " + buildCode.toUpperCase();
}

// An address that already contains a scheme is passed on unchanged.
juce::URL AboutComponent::getWebsiteUrl()
{
    // Without a scheme the system's browser launcher takes the address for a file name.
    return juce::URL (makerWebsite.contains ("://") ? makerWebsite : "https://" + makerWebsite);
}

void AboutComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff222222));
}

void AboutComponent::resized()
{
    // At the width of 500 this starts at 250 - 240 = 10 and leaves 10 pixels on the right as well.
    titleLabel->setBounds (getWidth() / 2 - 240, 72, 480, 56);
    versionLabel->setBounds (getWidth() / 2 - 234, 128, 150, 24);
    // The width is estimated, not measured: the font height of 15 times a third gives about 5
    // pixels a character, so 40 characters get about 200.
    copyrightLabel->setBounds (13, 243, (int) ((float) copyrightLine.length() * 15.0f * 0.33333334f), 24);
    linkButton->setBounds (393, getHeight() - 36, 94, 24);
}

} // namespace omro
