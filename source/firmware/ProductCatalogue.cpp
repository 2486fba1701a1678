/*
 * Answers questions about a product from two constant tables: one maps a product code to its name,
 * file rule and request code, the other maps wildcards for MIDI port names to codes. A port name
 * is first turned into a code, and that code then selects the firmware file names accepted, the
 * request code and the erase parameter. Codes without a row get a fallback instead of an error.
 * The tables are never written, so the functions share no changing state and can be called in any
 * order.
 */
#include "firmware/ProductCatalogue.h"

#include <array>

namespace vexlar
{

namespace
{
    // How a product's firmware file names are judged. isMatchingFirmwareFile applies the rule and
    // firmwareFileNameRule puts it into words, so a new value needs a case in both.
    enum class FileRule
    {
        anyFile,
        pattern,        // the row's own wildcard pattern
        sModel,         // plain S models: not the Drivecore variants
        drivecore
    };

    // One catalogue row, found by its code.
    struct Product
    {
        ProductCode code;
        const char* name;
        FileRule fileRule;
        // Set only for FileRule::pattern, where it goes straight into the wildcard match and so
        // must not be null.
        const char* filePattern;
        // Differs from code where products share one request: 111 to 114 and 126 send 110, 89
        // sends 79 and 177 sends 176.
        int requestCode;
    };

    // Each code may stand here once, since the search stops at the first row that has it. Rows may
    // share a file pattern: a name that fits "*tastrel_*x_*" is accepted for each of 147 to 151.
    constexpr Product products[] =
    {
        { 79,  "ZentrolaPro",                FileRule::pattern,   "*zentrola_pro_ex_*",             79 },
        { 89,  "ZentrolaEx",                 FileRule::pattern,   "*zentrola_pro_ex_*",             79 },
        { 94,  "ZentrolaPro X",              FileRule::pattern,   "*zentrola_pro_x_*",              94 },
        { 101, "Tastrel 3",                  FileRule::anyFile,   nullptr,                          101 },
        { 102, "Tastrel 4",                  FileRule::anyFile,   nullptr,                          102 },
        { 103, "Tastrel 5",                  FileRule::anyFile,   nullptr,                          103 },
        { 104, "Tastrel 6",                  FileRule::anyFile,   nullptr,                          104 },
        { 110, "Tastrel S",                  FileRule::sModel,    nullptr,                          110 },
        { 111, "Tastrel 3S",                 FileRule::sModel,    nullptr,                          110 },
        { 112, "Tastrel 4S",                 FileRule::sModel,    nullptr,                          110 },
        { 113, "Tastrel 5S",                 FileRule::sModel,    nullptr,                          110 },
        { 114, "Tastrel 6S",                 FileRule::sModel,    nullptr,                          110 },
        { 117, "Harbex M",                   FileRule::pattern,   "*harbex_m_*",                    117 },
        { 118, "Harbex X",                   FileRule::pattern,   "*harbex_x_*",                    118 },
        { 125, "Tastrel 8",                  FileRule::anyFile,   nullptr,                          125 },
        { 126, "Tastrel 8S",                 FileRule::sModel,    nullptr,                          110 },
        { 130, "ZentrolaPro XS",             FileRule::pattern,   "*zentrola_pro_xs_*",             130 },
        { 133, "Tastrel 3S (Drivecore III)", FileRule::drivecore, nullptr,                          133 },
        { 134, "Tastrel 4S (Drivecore III)", FileRule::drivecore, nullptr,                          134 },
        { 135, "Tastrel 5S (Drivecore III)", FileRule::drivecore, nullptr,                          135 },
        { 136, "Tastrel 6S (Drivecore III)", FileRule::drivecore, nullptr,                          136 },
        { 137, "Tastrel 8S (Drivecore III)", FileRule::drivecore, nullptr,                          137 },
        { 141, "Tastrel 3 Nano",             FileRule::anyFile,   nullptr,                          141 },
        { 142, "Tastrel 4 Nano",             FileRule::anyFile,   nullptr,                          142 },
        { 143, "Tastrel 5 Nano",             FileRule::anyFile,   nullptr,                          143 },
        { 144, "Tastrel 6 Nano",             FileRule::anyFile,   nullptr,                          144 },
        { 145, "Tastrel 8 Nano",             FileRule::anyFile,   nullptr,                          145 },
        { 147, "Tastrel 3X",                 FileRule::pattern,   "*tastrel_*x_*",                  147 },
        { 148, "Tastrel 4X",                 FileRule::pattern,   "*tastrel_*x_*",                  148 },
        { 149, "Tastrel 5X",                 FileRule::pattern,   "*tastrel_*x_*",                  149 },
        { 150, "Tastrel 6X",                 FileRule::pattern,   "*tastrel_*x_*",                  150 },
        { 151, "Tastrel 8X",                 FileRule::pattern,   "*tastrel_*x_*",                  151 },
        { 156, "Harbex M+",                  FileRule::pattern,   "*harbex_m+_*",                   156 },
        { 161, "Harbex X+",                  FileRule::pattern,   "*harbex_x+_*",                   161 },
        { 170, "Harbex B+",                  FileRule::anyFile,   nullptr,                          170 },
        { 176, "ZentrolaPro G2",             FileRule::pattern,   "*zentrolaprog2_zentrolaexg2_*",  176 },
        { 177, "ZentrolaEx G2",              FileRule::pattern,   "*zentrolaprog2_zentrolaexg2_*",  176 },
        { 179, "HarbexNano",                 FileRule::pattern,   "*harbex_nano_*",                 179 },
        { 186, "Harbex Air",                 FileRule::pattern,   "*harbex_air_*",                  186 },
    };

    // Searches the rows in order. The pointer refers to the constant table, so it stays valid; it
    // is null for a code without a row, noProductCode among them, and callers must check for that.
    const Product* findProduct (ProductCode code)
    {
        for (auto& p : products)
            if (p.code == code)
                return &p;

        return nullptr;
    }

    // A wildcard for port names and the code it stands for. A ? takes exactly one character, so
    // "*harbex?m*" fits "harbex m" but not "harbexm". Each code used below also has a row in
    // products, which gives an identified port a display name.
    struct PortPattern
    {
        const char* pattern;
        ProductCode code;
    };

    // Longer names come before their prefixes: the first match wins.
    constexpr PortPattern portPatterns[] =
    {
        { "*zentrola pro xs*", 130 },
        { "*zentrola pro x*", 94 },
        { "*zentrola?pro?g2*", 176 },
        { "*zentrola?ex*g2*", 177 },
        { "*zentrola pro*", 79 },
        { "*zentrola ex*", 89 },
        { "*harbex?m+*", 156 },
        { "*harbex?m*", 117 },
        { "*harbex?x+*", 161 },
        { "*harbex?x*", 118 },
        { "*harbex?b+*", 170 },
        { "*harbex?air*", 186 },
        { "*harbexnano*", 179 },
        { "*tastrel?3x*", 147 },
        { "*tastrel?4x*", 148 },
        { "*tastrel?5x*", 149 },
        { "*tastrel?6x*", 150 },
        { "*tastrel?8x*", 151 },
        { "*tastrel?3s?vst*", 133 },
        { "*tastrel?3s?(dc?iii)*", 133 },
        { "*tastrel?4s?vst*", 134 },
        { "*tastrel?4s?(dc?iii)*", 134 },
        { "*tastrel?5s?vst*", 135 },
        { "*tastrel?5s?(dc?iii)*", 135 },
        { "*tastrel?6s?vst*", 136 },
        { "*tastrel?6s?(dc?iii)*", 136 },
        { "*tastrel?8s?vst*", 137 },
        { "*tastrel?8s?(dc?iii)*", 137 },
        { "*tastrel?3s*", 111 },
        { "*tastrel?4s*", 112 },
        { "*tastrel?5s*", 113 },
        { "*tastrel?6s*", 114 },
        { "*tastrel?8s*", 126 },
        { "*tastrel?3?nano*", 141 },
        { "*tastrel?4?nano*", 142 },
        { "*tastrel?5?nano*", 143 },
        { "*tastrel?6?nano*", 144 },
        { "*tastrel?8?nano*", 145 },
        { "*tas?trel?3*", 101 },
        { "*tas?trel?4*", 102 },
        { "*tas?trel?5*", 103 },
        { "*tas?trel?6*", 104 },
        { "*tas?trel?8*", 125 },
    };

    // Both also fit names that sModelPattern accepts: "tastrel_3s_vst_1.bin" matches the first of
    // these and the S pattern alike. That overlap is why the sModel rule has to exclude these
    // names explicitly.
    constexpr const char* drivecorePatterns[] = { "*tastrel??s?vst?*", "*tastrel??s?drivecore?iii?*" };
    constexpr const char* sModelPattern = "*tastrel??s?*";

    // Size of the erase table, so valid codes run from 0 to 199; noProductCode lies outside it.
    constexpr int eraseParameterCount = 200;

    // Fills the whole table with the common value first and then overwrites the exceptions; the
    // other order would lose them. For example, 79 ends as 0x70 and 94 as 0x71.
    constexpr std::array<juce::uint8, eraseParameterCount> makeEraseParameters()
    {
        std::array<juce::uint8, eraseParameterCount> table {};

        for (auto& p : table)
            p = 0x70;

        // 182 and 183 have no row in products, so this table is independent of the catalogue. A
        // code of 200 or more added here would fail to compile, because the table is evaluated as
        // a constant.
        for (auto code : { 94, 130, 182, 183 })
            table[(size_t) code] = 0x71;

        return table;
    }

    constexpr auto eraseParameters = makeEraseParameters();

    // Ignores case. The pattern must cover the whole text, which is why the patterns begin and end
    // with *.
    bool matches (const juce::String& text, const char* pattern)
    {
        return text.matchesWildcard (pattern, true);
    }

    // One fitting pattern is enough. The drivecore rule uses this to accept a name and the sModel
    // rule to reject it, so a name never passes both.
    bool isDrivecoreFile (const juce::String& fileName)
    {
        for (auto* p : drivecorePatterns)
            if (matches (fileName, p))
                return true;

        return false;
    }
}

juce::String productName (ProductCode code)
{
    if (auto* p = findProduct (code))
        return p->name;

    return "Unknown";
}

ProductCode identifyProduct (const juce::String& midiPortName)
{
    const auto name = midiPortName.toLowerCase();

    // "Zentrola Pro XS" fits the patterns for 130, 94 and 79; it gives 130 because that one is
    // tried first.
    for (auto& p : portPatterns)
        if (matches (name, p.pattern))
            return p.code;

    return noProductCode;
}

ProductCode surfaceModelOfPort (const juce::String& midiPortName)
{
    const auto code = identifyProduct (midiPortName);
    // Other products are reported as none, so that checkPortFitsSurfaceModel compares only the two
    // surface models.
    return code == zentrolaProXCode || code == zentrolaProXSCode ? code : noProductCode;
}

juce::Result checkPortFitsSurfaceModel (const juce::String& midiPortName, ProductCode mapModel)
{
    const auto portModel = surfaceModelOfPort (midiPortName);

    // With a map for 94, a port identified as 130 is refused, while one identified as 79 passes
    // because it counts as no surface model.
    if (! isIdentified (portModel) || portModel == mapModel)
        return juce::Result::ok();

    return juce::Result::fail ("\"" + midiPortName + "\" is a " + productName (portModel) + ", but the map is for the "
                               + productName (mapModel) + ": nothing was sent");
}

bool isMatchingFirmwareFile (ProductCode code, const juce::String& fileName)
{
    auto* p = findProduct (code);

    // A product without a row has no rule to break, so any name is accepted.
    if (p == nullptr)
        return true;

    switch (p->fileRule)
    {
        case FileRule::pattern:    return matches (fileName, p->filePattern);
        // "tastrel_3s_1.bin" passes, but "tastrel_3s_vst_1.bin" fits the first pattern and is then
        // turned away by the second test.
        case FileRule::sModel:     return matches (fileName, sModelPattern) && ! isDrivecoreFile (fileName);
        case FileRule::drivecore:  return isDrivecoreFile (fileName);
        case FileRule::anyFile:    break;
    }

    return true;
}

juce::String notMatchingFirmwareText (ProductCode code, const juce::String& fileName)
{
    // Meant for a name that isMatchingFirmwareFile refused: only then is the rule certain to be
    // non-empty and the sentence complete.
    return "Not the matching firmware!\n" + fileName + " is not a firmware file for " + productName (code) + ": "
           + firmwareFileNameRule (code) + ".";
}

juce::String firmwareFileNameRule (ProductCode code)
{
    auto* p = findProduct (code);

    // Empty here and for anyFile, the same cases in which isMatchingFirmwareFile accepts any name.
    if (p == nullptr)
        return {};

    const auto drivecoreNames = juce::String (drivecorePatterns[0]) + " or " + drivecorePatterns[1];

    switch (p->fileRule)
    {
        case FileRule::pattern:    return "its name must match " + juce::String (p->filePattern);
        case FileRule::sModel:     return "its name must match " + juce::String (sModelPattern) + " but not " + drivecoreNames;
        case FileRule::drivecore:  return "its name must match " + drivecoreNames;
        case FileRule::anyFile:    break;
    }

    return {};
}

int upgradeRequestCode (ProductCode code)
{
    if (auto* p = findProduct (code))
        return p->requestCode;

    // An unlisted code is its own request code, so noProductCode comes back as 2000.
    return code;
}

juce::uint8 eraseParameter (ProductCode code)
{
    // Stops a debug build on a code outside the table; the check below keeps a release build from
    // reading past its end and falls back to the common value.
    jassert (juce::isPositiveAndBelow (code, eraseParameterCount));

    if (juce::isPositiveAndBelow (code, eraseParameterCount))
        return eraseParameters[(size_t) code];

    return 0x70;
}

} // namespace vexlar
