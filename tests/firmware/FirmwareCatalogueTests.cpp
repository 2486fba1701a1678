#include "firmware/FirmwareCatalogue.h"
#include "support/LoopbackHttpServer.h"
#include <gtest/gtest.h>

using namespace vexlar;
using omro::test::LoopbackHttpServer;
using omro::test::ScratchFolder;

namespace
{
const char* const catalogue = R"XML(<?xml version="1.0"?>
<firmwares>
  <fw pid="94" name="ZentrolaPro X" version="1.0" fw="x/zentrola_pro_x_v1.0.bin"/>
  <release pid="130" name="ZentrolaPro XS" version="1.1" fw="xs/zentrola_pro_xs_v1.1.bin"/>
  <fw pid=" +94" name="ZentrolaPro X" version="1.2" fw="x/zentrola_pro_x_v1.2.bin" extra="ignored"><child pid="130"/>text</fw>
  <fw name="No product" version="0.1"/>
</firmwares>
)XML";

const char* const generalCatalogue = R"XML(<list>
  <a pid="111" name="Tastrel 3S" version="2.0" fw="t/tastrel_3s_v2.bin"/>
  <a pid="112" name="Tastrel 4S" version="2.0" fw="t/tastrel_4s_v2.bin"/>
  <a pid="111xyz" name="Tastrel 3S" version="2.1"/>
</list>
)XML";

// A server with both catalogues, pointed at for the lifetime of the fixture.
struct CatalogueServer
{
    explicit CatalogueServer (const juce::StringPairArray& statuses = {})
    {
        folder.getChildFile ("firmware-special.xml").replaceWithText (catalogue);
        folder.getChildFile ("firmware.xml").replaceWithText (generalCatalogue);
        folder.getChildFile ("notxml.xml").replaceWithText ("this is plain text, not XML");
        folder.getChildFile ("x").createDirectory();
        folder.getChildFile ("x/zentrola_pro_x_v1.2.bin").replaceWithText ("IMAGE-BYTES");
        server = std::make_unique<LoopbackHttpServer> (folder.getFolder(), statuses);
        setFirmwareServerBaseUrl (server->getBaseUrl());
    }

    ~CatalogueServer() { setFirmwareServerBaseUrl ({}); }

    ScratchFolder folder;
    std::unique_ptr<LoopbackHttpServer> server;
};

juce::StringArray releaseVersions (const juce::ValueTree& tree)
{
    juce::StringArray versions;
    for (auto child : tree)
        versions.add (child["version"].toString());
    return versions;
}
}

TEST (FirmwareCatalogue, catalogueFilePerProduct)
{
    EXPECT_EQ (catalogueFileFor (94), "firmware-special.xml");
    EXPECT_EQ (catalogueFileFor (130), "firmware-special.xml");
    EXPECT_EQ (catalogueFileFor (111), "firmware.xml");
    EXPECT_EQ (catalogueFileFor (noProductCode), "firmware.xml");
}

TEST (FirmwareCatalogue, baseUrlComesFromTheBuildUnlessOverridden)
{
    EXPECT_TRUE (firmwareServerBaseUrl().endsWithChar ('/'));
    const auto built = firmwareServerBaseUrl();

    setFirmwareServerBaseUrl ("http://127.0.0.1:9/x");
    EXPECT_EQ (firmwareServerBaseUrl(), "http://127.0.0.1:9/x/");
    setFirmwareServerBaseUrl ({});
    EXPECT_EQ (firmwareServerBaseUrl(), built);
}

TEST (FirmwareCatalogue, aServerAddressIsAnHttpOrHttpsUrlWithAHost)
{
    struct Case { const char* url; bool usable; };
    const Case cases[] {
        { "http://127.0.0.1:8080/", true }, { "https://mirror.example.org/vexlar", true }, { "HTTP://Mirror/", true },
        { "ftp://mirror.example.org/", false }, { "mirror.example.org", false }, { "http://", false },
        { "https:///firmware/", false }, { "http://mirror example/", false }, { "", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isFirmwareServerAddress (c.url), c.usable) << c.url;
}

TEST (FirmwareCatalogue, keepsTheProductsReleasesInDocumentOrder)
{
    CatalogueServer s;
    ASSERT_TRUE (s.server->isRunning());

    juce::ValueTree releases ("firmwares");
    const auto result = fetchFirmwareList (94, releases);

    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ (releases.getType().toString(), "firmwares");
    EXPECT_EQ (releaseVersions (releases), juce::StringArray ({ "1.0", "1.2" }));
    EXPECT_EQ (firmwareUrlForRelease (releases, 1).toString (false), s.server->getBaseUrl() + "x/zentrola_pro_x_v1.2.bin");
    EXPECT_EQ (firmwareUrlForRelease (releases, 2).toString (false), "");
    EXPECT_EQ (firmwareUrlForRelease (releases, -1).toString (false), "");

    // The probe and the real request.
    EXPECT_EQ (s.server->getRequestedPaths(), juce::StringArray ({ "/firmware-special.xml", "/firmware-special.xml" }));
}

TEST (FirmwareCatalogue, generalCatalogueForOtherProducts)
{
    CatalogueServer s;

    juce::ValueTree releases ("firmwares");
    ASSERT_TRUE (fetchFirmwareList (111, releases).wasOk());
    EXPECT_EQ (releases.getType().toString(), "list");
    EXPECT_EQ (releaseVersions (releases), juce::StringArray ({ "2.0", "2.1" }));
    // A release without "fw" points at the base URL itself.
    EXPECT_EQ (firmwareUrlForRelease (releases, 1).toString (false), s.server->getBaseUrl());
    EXPECT_TRUE (s.server->getRequestedPaths().contains ("/firmware.xml"));

    EXPECT_EQ (fetchFirmwareList (113, releases).getErrorMessage(), "No firmware matches in the server, please try again manually!");
    EXPECT_TRUE (releases.isValid());
    EXPECT_EQ (releases.getNumChildren(), 0);
}

TEST (FirmwareCatalogue, failures)
{
    juce::ValueTree releases ("firmwares");
    EXPECT_EQ (fetchFirmwareList (noProductCode, releases).getErrorMessage(), "Cannot fetch firmware details for Unknown product");
    EXPECT_EQ (fetchFirmwareList (-3, releases).getErrorMessage(), "Cannot fetch firmware details for Unknown product");

    {
        juce::StringPairArray statuses;
        statuses.set ("/firmware-special.xml", "404");
        CatalogueServer s (statuses);
        EXPECT_EQ (fetchFirmwareList (94, releases).getErrorMessage(), "The firmware server is currently unavailable.");
        EXPECT_EQ (s.server->getRequestedPaths().size(), 1);
    }
    {
        CatalogueServer s;
        s.folder.getChildFile ("firmware.xml").replaceWithText ("this is plain text, not XML");
        EXPECT_EQ (fetchFirmwareList (111, releases).getErrorMessage(), "Error connecting to server");
    }
    {
        setFirmwareServerBaseUrl ("http://127.0.0.1:" + juce::String (LoopbackHttpServer::findUnusedPort()) + "/");
        EXPECT_EQ (fetchFirmwareList (94, releases).getErrorMessage(), "The firmware server is currently unavailable.");
        setFirmwareServerBaseUrl ({});
    }

    EXPECT_EQ (releases.getType().toString(), "firmwares");
    EXPECT_EQ (releases.getNumChildren(), 0);
}

TEST (FirmwareCatalogue, downloadsAnImageAndRefusesAnErrorPage)
{
    CatalogueServer s;
    ScratchFolder target;

    const auto image = target.getChildFile ("download");
    const auto ok = downloadFirmwareImage (juce::URL (s.server->getBaseUrl() + "x/zentrola_pro_x_v1.2.bin"), image);
    EXPECT_TRUE (ok.wasOk()) << ok.getErrorMessage();
    EXPECT_EQ (image.loadFileAsString(), "IMAGE-BYTES");

    const auto missing = target.getChildFile ("missing");
    EXPECT_EQ (downloadFirmwareImage (juce::URL (s.server->getBaseUrl() + "x/absent.bin"), missing).getErrorMessage(),
               "Could not download firmware file");
    EXPECT_FALSE (missing.exists());

    const auto unreachable = juce::URL ("http://127.0.0.1:" + juce::String (LoopbackHttpServer::findUnusedPort()) + "/a.bin");
    EXPECT_EQ (downloadFirmwareImage (unreachable, missing).getErrorMessage(), "Could not download firmware file");
}
