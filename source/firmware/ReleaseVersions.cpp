/*
 * Orders release versions by the numbers in their texts and finds a release in a ValueTree by
 * version. compareVersions splits both texts into digit runs and compares them pairwise, the first
 * difference deciding. newestRelease builds on it, and findRelease hands over to newestRelease for
 * "latest". Both searches return a child index, or -1 for none.
 */
#include "firmware/ReleaseVersions.h"

namespace vexlar
{

namespace
{
    // The runs of digits in a version text, without leading zeros ("v2.040-rc1" gives 2, 40, 1).
    juce::StringArray versionNumbers (const juce::String& version)
    {
        juce::StringArray numbers;
        juce::String run;

        // The loop also visits the terminating zero, so that a run ending the text is still added
        // before the return.
        for (auto p = version.getCharPointer();; ++p)
        {
            const auto c = *p;

            if (c >= '0' && c <= '9')
            {
                run << (juce::juce_wchar) c;
                continue;
            }

            if (run.isNotEmpty())
            {
                const auto trimmed = run.trimCharactersAtStart ("0");
                // A run such as "00" trims to nothing but must still count as 0.
                numbers.add (trimmed.isEmpty() ? juce::String ("0") : trimmed);
                run.clear();
            }

            if (c == 0)
                return numbers;
        }
    }

    // Compared as texts, so that a number of any length never overflows: the longer one is larger.
    int compareNumbers (const juce::String& a, const juce::String& b)
    {
        if (a.length() != b.length())
            return a.length() < b.length() ? -1 : 1;

        // With equal lengths and digits only, text order is numeric order.
        const auto c = a.compare (b);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
}

int compareVersions (const juce::String& a, const juce::String& b)
{
    const auto x = versionNumbers (a), y = versionNumbers (b);

    // A text without digits is older than one with digits, even "0".
    if (x.isEmpty() != y.isEmpty())
        return x.isEmpty() ? -1 : 1;

    for (int i = 0; i < juce::jmax (x.size(), y.size()); ++i)
    {
        // A missing part counts as 0: "2" equals "2.0".
        const auto c = compareNumbers (i < x.size() ? x[i] : juce::String ("0"), i < y.size() ? y[i] : juce::String ("0"));

        if (c != 0)
            return c;
    }

    return 0;
}

int newestRelease (const juce::ValueTree& releases)
{
    int newest = -1;

    // On a tie the later child wins, because of >=.
    for (int i = 0; i < releases.getNumChildren(); ++i)
        if (newest < 0 || compareVersions (releases.getChild (i)["version"].toString(),
                                           releases.getChild (newest)["version"].toString()) >= 0)
            newest = i;

    return newest;
}

int findRelease (const juce::ValueTree& releases, const juce::String& wanted)
{
    if (wanted.trim().equalsIgnoreCase ("latest"))
        return newestRelease (releases);

    // Compared as text, not by number: "v1.2" finds "1.2" but not "1.2.0".
    const auto version = [] (const juce::String& text) { return text.trim().trimCharactersAtStart ("vV"); };

    for (int i = 0; i < releases.getNumChildren(); ++i)
        if (version (releases.getChild (i)["version"].toString()) == version (wanted))
            return i;

    return -1;
}

} // namespace vexlar
