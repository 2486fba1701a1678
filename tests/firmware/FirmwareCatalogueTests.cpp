/*
 * Exercises fetching a product's release list over HTTP, turning a release into a download URL and
 * downloading the image within limits. Tests that need a server build a CatalogueServer, which
 * fills a scratch folder, serves it on the loopback interface and points the firmware base URL at
 * it. That URL is shared by the whole process, so a test that sets it by hand also has to clear
 * it. A fetch makes two requests for the same catalogue: a failed probe gives the text about an
 * unavailable server or a missing list, while trouble in the second request or the parsing gives
 * "Error connecting to server".
 */
#include "firmware/BoundedDownload.h"
#include "firmware/FirmwareCatalogue.h"
#include "support/LoopbackHttpServer.h"
#include <gtest/gtest.h>

using namespace vexlar;
using omro::test::LoopbackHttpServer;
using omro::test::ScratchFolder;

namespace
{
// Product 94 must yield versions 1.0 and 1.2 from this text. The pid " +94" still counts as 94, so
// leading space and a plus sign are tolerated. The nested child with its own pid and the unknown
// attribute must not disturb the release around them, and the entry without a pid belongs to no
// product.
const char* const catalogue = R"XML(<?xml version="1.0"?>
<firmwares>
  <fw pid="94" name="ZentrolaPro X" version="1.0" fw="x/zentrola_pro_x_v1.0.bin"/>
  <release pid="130" name="ZentrolaPro XS" version="1.1" fw="xs/zentrola_pro_xs_v1.1.bin"/>
  <fw pid=" +94" name="ZentrolaPro X" version="1.2" fw="x/zentrola_pro_x_v1.2.bin" extra="ignored"><child pid="130"/>text</fw>
  <fw name="No product" version="0.1"/>
</firmwares>
)XML";

// The root is called "list" and the entries "a", so neither name may decide what counts as a
// release. "111xyz" is read as 111 from its leading digits, and that entry has no "fw" attribute,
// which gives the URL builder a release without a path.
const char* const generalCatalogue = R"XML(<list>
  <a pid="111" name="Tastrel 3S" version="2.0" fw="t/tastrel_3s_v2.bin"/>
  <a pid="112" name="Tastrel 4S" version="2.0" fw="t/tastrel_4s_v2.bin"/>
  <a pid="111xyz" name="Tastrel 3S" version="2.1"/>
</list>
)XML";

// A server with both catalogues, pointed at for the lifetime of the fixture.
struct CatalogueServer
{
    // The statuses map a request path to a special answer, such as "404", "trickle" or
    // "redirect:/moved.xml"; by default the files are served as they are. The base URL comes last
    // because it is known only once the server object exists.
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

    // Puts the built-in address back, not the one that was set before. With two fixtures in one
    // test, the first one's address does not return when the second is destroyed.
    ~CatalogueServer() { setFirmwareServerBaseUrl ({}); }

    // Declared before the server so that the server is destroyed first and cannot outlive the
    // folder it serves.
    ScratchFolder folder;
    std::unique_ptr<LoopbackHttpServer> server;
};

// Keeps the order of the children, so a comparison with the result checks both which releases were
// kept and their sequence. A release without a version would add an empty string.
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
    // A product without a code still maps to the general catalogue here; fetchFirmwareList is what
    // turns such a code down.
    EXPECT_EQ (catalogueFileFor (noProductCode), "firmware.xml");
}

TEST (FirmwareCatalogue, baseUrlComesFromTheBuildUnlessOverridden)
{
    EXPECT_TRUE (firmwareServerBaseUrl().endsWithChar ('/'));
    // Read while no override is active, so this is the built-in address that clearing the override
    // must bring back.
    const auto built = firmwareServerBaseUrl();

    // Given without a final slash and read back with one. Relative firmware paths are appended
    // straight to the base URL, so the slash has to be there.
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
    // The index counts the releases kept for the product, not the entries of the catalogue: index
    // 1 is version 1.2, although that is the third entry in the document.
    EXPECT_EQ (firmwareUrlForRelease (releases, 1).toString (false), s.server->getBaseUrl() + "x/zentrola_pro_x_v1.2.bin");
    // An index past the end or below zero gives an empty URL. It must stay distinct from the base
    // URL, which is the answer for a release that exists but has no path.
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
    // The tree was passed in as "firmwares" and comes back as "list": a successful fetch takes
    // over the type of the document's root.
    EXPECT_EQ (releases.getType().toString(), "list");
    EXPECT_EQ (releaseVersions (releases), juce::StringArray ({ "2.0", "2.1" }));
    // A release without "fw" points at the base URL itself.
    EXPECT_EQ (firmwareUrlForRelease (releases, 1).toString (false), s.server->getBaseUrl());
    EXPECT_TRUE (s.server->getRequestedPaths().contains ("/firmware.xml"));

    // Product 113 is in neither catalogue. The tree still holds the two releases of product 111 at
    // this point, and the failed search must empty it, or a caller could offer another product's
    // firmware.
    EXPECT_EQ (fetchFirmwareList (113, releases).getErrorMessage(), "No firmware matches in the server, please try again manually!");
    EXPECT_TRUE (releases.isValid());
    EXPECT_EQ (releases.getNumChildren(), 0);
}

TEST (FirmwareCatalogue, failures)
{
    // One tree goes through every failure below, so the checks at the end cover them together: it
    // must keep its type and stay without children.
    juce::ValueTree releases ("firmwares");
    EXPECT_EQ (fetchFirmwareList (noProductCode, releases).getErrorMessage(), "Cannot fetch firmware details for Unknown product");
    EXPECT_EQ (fetchFirmwareList (-3, releases).getErrorMessage(), "Cannot fetch firmware details for Unknown product");

    {
        juce::StringPairArray statuses;
        statuses.set ("/firmware-special.xml", "404");
        statuses.set ("/firmware.xml", "503");
        CatalogueServer s (statuses);
        EXPECT_EQ (fetchFirmwareList (94, releases).getErrorMessage(),
                   "The firmware server has no firmware list for ZentrolaPro X (firmware-special.xml: HTTP 404).");
        // A refused probe ends the fetch, so the catalogue is not requested a second time.
        EXPECT_EQ (s.server->getRequestedPaths().size(), 1);
        // A 503 gets the general text, whereas the 404 above names the product, the catalogue and
        // the status, because there the server did answer but had no such list.
        EXPECT_EQ (fetchFirmwareList (111, releases).getErrorMessage(), "The firmware server is currently unavailable.");
    }
    {
        CatalogueServer s;
        // Replaces the file behind the running server. The probe still succeeds, so the failure
        // comes from parsing and carries the other text.
        s.folder.getChildFile ("firmware.xml").replaceWithText ("this is plain text, not XML");
        EXPECT_EQ (fetchFirmwareList (111, releases).getErrorMessage(), "Error connecting to server");
    }
    {
        // Nothing listens on an unused port, so the probe cannot connect. No fixture exists in
        // this block, which is why the base URL is cleared by hand at its end.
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
    // The server answers a missing file with an error page. Its body must not end up on disk as an
    // image, hence the check that the target was not created.
    EXPECT_EQ (downloadFirmwareImage (juce::URL (s.server->getBaseUrl() + "x/absent.bin"), missing).getErrorMessage(),
               "Could not download firmware file");
    EXPECT_FALSE (missing.exists());

    const auto unreachable = juce::URL ("http://127.0.0.1:" + juce::String (LoopbackHttpServer::findUnusedPort()) + "/a.bin");
    EXPECT_EQ (downloadFirmwareImage (unreachable, missing).getErrorMessage(), "Could not download firmware file");
}

TEST (FirmwareCatalogue, refusesHostileAnswers)
{
    // A valid release for product 94. Used inside the oversized answer, it rules out that the
    // answer is turned down merely for having no match, which would give a different text.
    const juce::String release = "<fw pid=\"94\" name=\"X\" version=\"1\" fw=\"x.bin\"/>";
    // The comment alone fills 1024 * 1024 bytes, so the tags and the release around it push the
    // answer over the limit of 1 MiB.
    const auto large = "<f>" + release + "<!--" + juce::String::repeatedString ("x", 1024 * 1024) + "--></f>";

    struct Case { const char* what; juce::String answer; };
    // A self-referring entity could expand without end, an external one could pull in a local
    // file, and very deep nesting could exhaust the stack of a recursive parser. They must end in
    // an ordinary error, with no release kept.
    const Case cases[] =
    {
        { "self-referring entity", "<!DOCTYPE f [ <!ENTITY a \"&a;\"> ]><f><fw pid=\"94\" name=\"&a;\"/></f>" },
        { "external entity", "<!DOCTYPE f [ <!ENTITY a SYSTEM \"/etc/passwd\"> ]><f><fw pid=\"94\" name=\"&a;\"/></f>" },
        { "undeclared entity made of tags", "<f>&" + release + ";</f>" },
        { "100,000-deep nesting", "<f>" + juce::String::repeatedString ("<fw pid=\"94\">", 100000) },
        { "more than 1 MiB", large },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::ValueTree releases ("firmwares");
        // The parser gets the bytes and their count directly, so no server or time limit plays a
        // part in these cases.
        EXPECT_EQ (parseFirmwareList (c.answer.toRawUTF8(), c.answer.getNumBytesAsUTF8(), 94, releases).getErrorMessage(),
                   "Error connecting to server");
        EXPECT_EQ (releases.getNumChildren(), 0);
    }

    // Releases may carry elements of their own, which are ignored.
    const juce::String nested = "<f><fw pid=\"94\"><a><b><c/></b></a></fw></f>";
    juce::ValueTree releases ("firmwares");
    EXPECT_TRUE (parseFirmwareList (nested.toRawUTF8(), nested.getNumBytesAsUTF8(), 94, releases).wasOk());
}

TEST (FirmwareCatalogue, slowEndlessAndRedirectedAnswersFailInBoundedTime)
{
    // JUCE timers are called from the event loop, so the count rises during a fetch only if the
    // fetch lets that loop run while it waits.
    struct Ticks final : public juce::Timer
    {
        void timerCallback() override { ++count; }
        int count = 0;
    };

    juce::StringPairArray statuses;
    statuses.set ("/firmware-special.xml", "trickle");
    statuses.set ("/firmware.xml", "endless");
    CatalogueServer s (statuses);

    // The probe passes, the catalogue never ends: the deadline ends the request, the event loop runs meanwhile.
    Ticks ticks;
    ticks.startTimer (100);
    juce::ValueTree releases ("firmwares");
    EXPECT_EQ (fetchFirmwareList (94, releases).getErrorMessage(), "Error connecting to server");
    // More than 20 ticks of 100 ms stand for about two seconds of event loop time. A fetch that
    // blocked the loop would leave the count near zero.
    EXPECT_GT (ticks.count, 20);

    // An answer that grows without end stops at its limit.
    EXPECT_EQ (fetchFirmwareList (111, releases).getErrorMessage(), "Error connecting to server");
    EXPECT_EQ (releases.getNumChildren(), 0);

    // Headers that trickle fail the probe.
    juce::StringPairArray slowHeaders;
    slowHeaders.set ("/firmware.xml", "trickle-headers");
    // This server takes over the base URL while the first one is still running, so the next fetch
    // goes to the trickling headers and not to the endless answer.
    CatalogueServer slow (slowHeaders);
    EXPECT_EQ (fetchFirmwareList (111, releases).getErrorMessage(), "The firmware server is currently unavailable.");
}

TEST (FirmwareCatalogue, followsOnlyRedirectsThatStayOnTheServerOrGoToHttps)
{
    const juce::URL http ("http://127.0.0.1:8000/vexlar/firmware.xml"), https ("https://firmware.example.com/vexlar/firmware.xml");

    struct Case { juce::URL from; const char* to; bool allowed; };
    // From https a redirect must stay on https, on whatever host. From http it may go to https, or
    // to another path on the same host and port: port 8001 is refused, and so is "localhost",
    // since hosts are compared by name and not by the machine they lead to.
    const Case cases[] =
    {
        { https, "https://mirror.example.net/firmware.xml", true },
        { https, "http://firmware.example.com/vexlar/firmware.xml", false },
        { https, "ftp://firmware.example.com/firmware.xml", false },
        { https, "file:///etc/passwd", false },
        { http, "http://127.0.0.1:8000/other/firmware.xml", true },
        { http, "https://127.0.0.1:8443/firmware.xml", true },
        { http, "http://127.0.0.1:8001/firmware.xml", false },
        { http, "http://localhost:8000/firmware.xml", false },
        { http, "ftp://127.0.0.1:8000/firmware.xml", false },
    };

    for (auto& c : cases)
        EXPECT_EQ (isAllowedRedirect (c.from, juce::URL (c.to)), c.allowed) << c.from.toString (false) << " -> " << c.to;

    // A redirect within the server is followed; one to another host is not.
    juce::StringPairArray statuses;
    statuses.set ("/firmware.xml", "redirect:/moved.xml");
    CatalogueServer s (statuses);
    // The catalogue is put where the redirect leads, so the fetch can succeed only by following
    // it.
    s.folder.getChildFile ("moved.xml").replaceWithText (generalCatalogue);
    juce::ValueTree releases ("firmwares");
    EXPECT_TRUE (fetchFirmwareList (111, releases).wasOk());

    juce::StringPairArray away;
    away.set ("/firmware.xml", "redirect:http://localhost:" + juce::String (LoopbackHttpServer::findUnusedPort()) + "/firmware.xml");
    CatalogueServer t (away);
    EXPECT_EQ (fetchFirmwareList (111, releases).getErrorMessage(), "The firmware server is currently unavailable.");
}

TEST (FirmwareCatalogue, downloadAddressesStayInTheServersFolder)
{
    setFirmwareServerBaseUrl ("https://firmware.example.com/vexlar");
    const auto base = juce::String ("https://firmware.example.com/vexlar/");

    struct Case { juce::String fw; juce::String url; };
    // Within a path, special characters are percent-encoded and slashes are kept: a space becomes
    // %20, "?" becomes %3F, and the two UTF-8 bytes of one letter become %C3%BC. Paths that climb
    // with "..", start at the root, name a scheme or user, or contain a backslash or line break
    // give an empty URL.
    const Case cases[] =
    {
        { "x/zentrola_pro_x_v1.2.bin", base + "x/zentrola_pro_x_v1.2.bin" },
        { "x/zentrola pro x?v=1#a%.bin", base + "x/zentrola%20pro%20x%3Fv%3D1%23a%25.bin" },
        { juce::CharPointer_UTF8 ("x/\xc3\xbc.bin"), base + "x/%C3%BC.bin" },
        { "", base },
        { "../secret.bin", "" },
        { "x/../../secret.bin", "" },
        { "/etc/passwd", "" },
        { "//evil.example.com/x.bin", "" },
        { "https://evil.example.com/x.bin", "" },
        { "javascript:x", "" },
        { "user@evil.example.com/x.bin", "" },
        { "x\\y.bin", "" },
        { "x/y\r\nHost: evil.bin", "" },
    };

    for (auto& c : cases)
    {
        juce::ValueTree releases ("firmwares");
        // The release is built by hand with "fw" as its one property, so the path reaches the URL
        // builder exactly as written here, without XML parsing in between.
        releases.appendChild (juce::ValueTree ("fw", { { "fw", c.fw } }), nullptr);
        EXPECT_EQ (firmwareUrlForRelease (releases, 0).toString (false), c.url) << c.fw;
    }

    setFirmwareServerBaseUrl ({});
}

TEST (FirmwareCatalogue, imageDownloadsAreBoundedAndLeaveNothingBehind)
{
    juce::StringPairArray statuses;
    statuses.set ("/endless.bin", "endless");
    statuses.set ("/trickle.bin", "trickle");
    CatalogueServer s (statuses);
    ScratchFolder target;
    const auto largest = target.getChildFile ("largest");

    // The block's contents are left uninitialised, as the test looks at sizes alone. It is first
    // written at exactly the limit, then again with one byte appended, which covers both sides of
    // the boundary.
    juce::MemoryBlock image ((size_t) maximumImageSize);
    s.folder.getChildFile ("largest.bin").replaceWithData (image.getData(), image.getSize());
    image.append ("+", 1);
    s.folder.getChildFile ("too-large.bin").replaceWithData (image.getData(), image.getSize());

    EXPECT_TRUE (downloadFirmwareImage (juce::URL (s.server->getBaseUrl() + "largest.bin"), largest).wasOk());
    EXPECT_EQ (largest.getSize(), maximumImageSize);

    // A target that exists already is neither used nor changed.
    EXPECT_EQ (downloadFirmwareImage (juce::URL (s.server->getBaseUrl() + "x/zentrola_pro_x_v1.2.bin"), largest).getErrorMessage(),
               "Could not download firmware file");
    // The refused image has 11 bytes, so an unchanged size shows that the earlier download was not
    // overwritten.
    EXPECT_EQ (largest.getSize(), maximumImageSize);

    for (auto* path : { "too-large.bin", "endless.bin", "trickle.bin" })
    {
        // Each path gets a target name of its own, so a refusal cannot come from a file that is
        // already there.
        const auto file = target.getChildFile (path);
        EXPECT_EQ (downloadFirmwareImage (juce::URL (s.server->getBaseUrl() + path), file, 2000).getErrorMessage(),
                   "Could not download firmware file") << path;
        EXPECT_FALSE (file.exists()) << path;
    }
}
