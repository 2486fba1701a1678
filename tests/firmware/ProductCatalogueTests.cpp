#include "firmware/ProductCatalogue.h"
#include <gtest/gtest.h>

using namespace vexlar;

namespace
{
struct PortCase { const char* portName; ProductCode expected; };

constexpr PortCase portCases[] =
{
    { "ZENTROLA PRO XS", 130 },
    { "Zentrola Pro X", 94 },
    { "Zentrola Pro G2", 176 },
    { "Zentrola Ex G2", 177 },
    { "Zentrola Pro", 79 },
    { "Zentrola Ex", 89 },
    { "Harbex M+", 156 },
    { "Harbex M", 117 },
    { "Harbex X+", 161 },
    { "Harbex X", 118 },
    { "Harbex B+", 170 },
    { "Harbex Air", 186 },
    { "HarbexNano", 179 },
    { "Tastrel 5X", 149 },
    { "Tastrel 3S VST", 133 },
    { "Tastrel 3S (DC III)", 133 },
    { "Tastrel 8S VST", 137 },
    { "Tastrel 3S", 111 },
    { "Tastrel 8S", 126 },
    { "Tastrel 3 Nano", 141 },
    { "Tas Trel 3", 101 },
    { "Tas Trel 8", 125 },
    { "2- Tas Trel 6 MIDI 1", 104 },
    { "Tastrel 3", noProductCode },         // no character between the halves of the family word
    { "Vexlar firmware upgrade", noProductCode },
    { "USB Audio Device", noProductCode },
    { "", noProductCode },
};
}

TEST (ProductCatalogue, identifiesProductsFromPortNames)
{
    for (auto& c : portCases)
        EXPECT_EQ (identifyProduct (c.portName), c.expected) << c.portName;
}

TEST (ProductCatalogue, namesProductsAndUnknownCodes)
{
    EXPECT_EQ (productName (94), "ZentrolaPro X");
    EXPECT_EQ (productName (130), "ZentrolaPro XS");
    EXPECT_EQ (productName (133), "Tastrel 3S (Drivecore III)");
    EXPECT_EQ (productName (186), "Harbex Air");
    EXPECT_EQ (productName (noProductCode), "Unknown");
    EXPECT_EQ (productName (110), "Tastrel S");
    EXPECT_EQ (productName (182), "Unknown");
    EXPECT_EQ (productName (-1), "Unknown");
}

TEST (ProductCatalogue, acceptsFirmwareFilesByProductRule)
{
    struct FileCase { ProductCode code; const char* fileName; bool accepted; };

    constexpr FileCase cases[] =
    {
        { 94,  "zentrola_pro_x_v1.2.bin", true },
        { 94,  "zentrola_pro_xs_v1.2.bin", false },
        { 130, "zentrola_pro_xs_v1.2.bin", true },
        { 130, "zentrola_pro_x_v1.2.bin", false },
        { 94,  "ZENTROLA_PRO_X_V1.2.BIN", true },
        { 111, "tastrel_3s_v2.bin", true },
        { 111, "tastrel_3s_vst_v2.bin", false },
        { 111, "tastrel_3s_drivecore_iii_v2.bin", false },
        { 133, "tastrel_3s_vst_v2.bin", true },
        { 133, "tastrel_3s_drivecore_iii_v2.bin", true },
        { 133, "tastrel_3s_v2.bin", false },
        { 126, "tastrel_8s_v2.bin", true },
        { 156, "harbex_m+_v1.bin", true },
        { 117, "harbex_m+_v1.bin", false },
        { 147, "tastrel_3x_v1.bin", true },
        { 177, "zentrolaprog2_zentrolaexg2_v3.bin", true },
        { 89,  "zentrola_pro_x_v1.bin", false },
        { 101, "anything.bin", true },
        { 125, "zentrola_pro_x_v1.2.bin", true },
        { 170, "whatever", true },
        { noProductCode, "whatever", true },
    };

    for (auto& c : cases)
        EXPECT_EQ (isMatchingFirmwareFile (c.code, c.fileName), c.accepted) << c.code << " " << c.fileName;
}

TEST (ProductCatalogue, upgradeRequestCodesAndEraseParameters)
{
    struct CodeCase { ProductCode code; int request; int erase; };

    constexpr CodeCase cases[] =
    {
        { 79, 79, 0x70 }, { 89, 79, 0x70 }, { 94, 94, 0x71 }, { 101, 101, 0x70 },
        { 110, 110, 0x70 }, { 114, 110, 0x70 }, { 126, 110, 0x70 }, { 130, 130, 0x71 },
        { 133, 133, 0x70 }, { 176, 176, 0x70 }, { 177, 176, 0x70 }, { 182, 182, 0x71 },
        { 183, 183, 0x71 }, { 186, 186, 0x70 }, { 0, 0, 0x70 }, { 199, 199, 0x70 },
    };

    for (auto& c : cases)
    {
        EXPECT_EQ (upgradeRequestCode (c.code), c.request) << c.code;
        EXPECT_EQ (eraseParameter (c.code), c.erase) << c.code;
    }
}

// A refused image names the rule it broke, the same rule that refused it.
TEST (ProductCatalogue, firmwareFileNameRulesNameThePatternEachProductAccepts)
{
    struct RuleCase { ProductCode code; const char* rule; };

    constexpr RuleCase cases[] =
    {
        { 94,  "its name must match *zentrola_pro_x_*" },
        { 130, "its name must match *zentrola_pro_xs_*" },
        { 89,  "its name must match *zentrola_pro_ex_*" },
        { 111, "its name must match *tastrel??s?* but not *tastrel??s?vst?* or *tastrel??s?drivecore?iii?*" },
        { 126, "its name must match *tastrel??s?* but not *tastrel??s?vst?* or *tastrel??s?drivecore?iii?*" },
        { 133, "its name must match *tastrel??s?vst?* or *tastrel??s?drivecore?iii?*" },
        { 137, "its name must match *tastrel??s?vst?* or *tastrel??s?drivecore?iii?*" },
        { 101, "" },
        { noProductCode, "" },
    };

    for (auto& c : cases)
        EXPECT_EQ (firmwareFileNameRule (c.code), c.rule) << c.code;
}

// Only the two surfaces' own names decide a map's model; the rest of the range, however alike, is no surface.
TEST (ProductCatalogue, onlyTheXAndXSAreSurfaceModels)
{
    struct SurfaceCase { const char* portName; ProductCode model; bool takesAnXMap; };

    constexpr SurfaceCase cases[] =
    {
        { "Zentrola Pro X", 94, true },
        { "ZENTROLA PRO X 2", 94, true },
        { "Zentrola Pro XS", 130, false },
        { "Zentrola Pro 2", noProductCode, true },
        { "Zentrola Pro G2", noProductCode, true },
        { "Zentrola Ex", noProductCode, true },
        { "Tastrel 3S", noProductCode, true },
        { "USB MIDI Interface", noProductCode, true },
    };

    for (auto& c : cases)
    {
        EXPECT_EQ (surfaceModelOfPort (c.portName), c.model) << c.portName;
        EXPECT_EQ (checkPortFitsSurfaceModel (c.portName, zentrolaProXCode).wasOk(), c.takesAnXMap) << c.portName;
    }
}
