#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

namespace omro
{

// The plain-text report on the computer shown by the I key: 38 lines, each ended by CR LF.
juce::String buildSystemReport();

// The about box: product name, version and build, the maker's copyright line and a link to its web site.
class AboutComponent : public juce::Component
{
public:
    AboutComponent();
    ~AboutComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    static juce::String getVersionText();
    // The maker's web-site address as a link target; a bare host name is opened over https.
    static juce::URL getWebsiteUrl();

private:
    std::unique_ptr<juce::Label> titleLabel;
    std::unique_ptr<juce::Label> copyrightLabel;
    std::unique_ptr<juce::HyperlinkButton> linkButton;
    std::unique_ptr<juce::Label> versionLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutComponent)
};

} // namespace omro
