#include "firmware/FirmwareCatalogue.h"
#include "firmware/BoundedDownload.h"
#include "firmware/NewPrivateFile.h"
#include "model/PlainXml.h"

#ifndef OMRO_FIRMWARE_SERVER_BASE_URL
 #define OMRO_FIRMWARE_SERVER_BASE_URL "https://firmware.example.com/vexlar/"
#endif

namespace vexlar
{

namespace
{
    juce::String& baseUrlOverride()
    {
        static juce::String url;
        return url;
    }

    // A catalogue is a few kilobytes; the limits keep a broken proxy or a hostile server from holding
    // the wizard or filling the memory.
    constexpr size_t maximumCatalogueSize = 1024 * 1024;
    constexpr int catalogueDeadlineMs = 10000;
    constexpr int probeDeadlineMs = 5000;
    constexpr int probeConnectionTimeoutMs = 3500;

    // catalogue > release > whatever a release carries, which is ignored.
    constexpr int catalogueDepth = 8;

    bool isSuccessStatus (int status)
    {
        return status >= 200 && status <= 299;
    }

    // Only the status of the answer.
    DownloadAnswer probeServer (const juce::URL& url)
    {
        DownloadLimits limits;
        limits.readBody = false;
        limits.connectionTimeoutMs = probeConnectionTimeoutMs;
        limits.deadlineMs = probeDeadlineMs;
        return boundedGet (url, limits);
    }

    // Not found, or gone: the server answered, but has no catalogue under that name.
    bool isUnknownProductStatus (int status)
    {
        return status == 404 || status == 410;
    }

    // A leading decimal number after optional white space and sign; anything else reads as 0.
    int readProductCode (const juce::String& text)
    {
        auto t = text.getCharPointer().findEndOfWhitespace();
        const bool negative = *t == '-';

        if (*t == '-' || *t == '+')
            ++t;

        juce::int64 value = 0;

        for (; t.isDigit() && value <= std::numeric_limits<int>::max(); ++t)
            value = value * 10 + (*t - '0');

        value = juce::jmin (value, (juce::int64) std::numeric_limits<int>::max());
        return (int) (negative ? -value : value);
    }
}

juce::String firmwareServerBaseUrl()
{
    auto url = baseUrlOverride();

    if (url.isEmpty())
        url = OMRO_FIRMWARE_SERVER_BASE_URL;

    if (! url.endsWithChar ('/'))
        url << '/';

    return url;
}

void setFirmwareServerBaseUrl (const juce::String& baseUrl)
{
    auto url = baseUrl.trim();

    if (url.isNotEmpty() && ! url.endsWithChar ('/'))
        url << '/';

    baseUrlOverride() = url;
}

bool isFirmwareServerAddress (const juce::String& baseUrl)
{
    for (auto scheme : { "http://", "https://" })
    {
        if (baseUrl.startsWithIgnoreCase (scheme))
        {
            const auto host = baseUrl.substring (juce::String (scheme).length()).upToFirstOccurrenceOf ("/", false, false);
            return host.isNotEmpty() && ! baseUrl.containsAnyOf (" \t\r\n");
        }
    }

    return false;
}

juce::String catalogueFileFor (ProductCode code)
{
    return code == zentrolaProXCode || code == zentrolaProXSCode ? "firmware-special.xml" : "firmware.xml";
}

bool isServerReachable (const juce::URL& url)
{
    const auto answer = probeServer (url);
    return answer.completed && isSuccessStatus (answer.statusCode);
}

juce::Result checkCatalogueStatus (ProductCode code, bool completed, int statusCode)
{
    if (completed && isUnknownProductStatus (statusCode))
        return juce::Result::fail ("The firmware server has no firmware list for " + productName (code) + " ("
                                   + catalogueFileFor (code) + ": HTTP " + juce::String (statusCode) + ").");

    if (! completed || ! isSuccessStatus (statusCode))
        return juce::Result::fail (serverUnavailableText);

    return juce::Result::ok();
}

juce::Result fetchFirmwareList (ProductCode code, juce::ValueTree& releases)
{
    if (code < 0 || code == noProductCode)
        return juce::Result::fail ("Cannot fetch firmware details for Unknown product");

    const juce::URL url (firmwareServerBaseUrl() + catalogueFileFor (code));

    // The probe, whose status also tells a server that does not know the product from one not reached.
    const auto probe = probeServer (url);
    const auto status = checkCatalogueStatus (code, probe.completed, probe.statusCode);

    if (status.failed())
        return status;

    DownloadLimits limits;
    limits.maximumBytes = maximumCatalogueSize;
    limits.deadlineMs = catalogueDeadlineMs;
    const auto answer = boundedGet (url, limits);

    if (! answer.completed)
        return juce::Result::fail ("Error connecting to server");

    return parseFirmwareList (answer.body.getData(), answer.body.getSize(), code, releases);
}

juce::Result parseFirmwareList (const void* answer, size_t size, ProductCode code, juce::ValueTree& releases)
{
    if (size > maximumCatalogueSize)
        return juce::Result::fail ("Error connecting to server");

    // Copied first: a UTF-16 answer is read two bytes at a time, which needs the alignment of a fresh block.
    const juce::MemoryBlock aligned (answer, size);
    const auto text = juce::String::createStringFromData (aligned.getData(), (int) size);

    // No document type, no entities and bounded nesting, before JUCE's parser sees the text.
    if (! omro::isPlainXml (text, catalogueDepth))
        return juce::Result::fail ("Error connecting to server");

    auto xml = juce::parseXML (text);

    if (xml == nullptr)
        return juce::Result::fail ("Error connecting to server");

    auto tree = juce::ValueTree::fromXml (*xml);

    if (! tree.isValid())
        return juce::Result::fail ("Could not read server response");

    releases = tree;

    juce::Array<juce::ValueTree> others;

    for (auto release : releases)
        if (readProductCode (release.getProperty ("pid").toString()) != code)
            others.add (release);

    for (auto& release : others)
        releases.removeChild (release, nullptr);

    if (releases.getNumChildren() == 0)
        return juce::Result::fail (noMatchingFirmwareText);

    return juce::Result::ok();
}

bool isSafeFirmwarePath (const juce::String& path)
{
    // Inside the server's folder: no scheme, no way up, no user part, no other separator, nothing unprintable.
    if (path.startsWithChar ('/') || path.contains ("..") || path.containsAnyOf ("@\\")
         || path.upToFirstOccurrenceOf ("/", false, false).containsChar (':'))
        return false;

    for (auto p = path.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p < 0x20 || *p == 0x7F)
            return false;

    return true;
}

juce::URL firmwareUrlForRelease (const juce::ValueTree& releases, int index)
{
    if (! juce::isPositiveAndBelow (index, releases.getNumChildren()))
        return {};

    const auto path = releases.getChild (index).getProperty ("fw").toString();

    if (! isSafeFirmwarePath (path))
        return {};

    // Every byte but the unreserved characters and the folder separator is percent-encoded.
    juce::String encoded;
    const auto utf8 = path.toUTF8();

    for (auto* b = utf8.getAddress(); *b != 0; ++b)
    {
        const auto c = (unsigned char) *b;

        if (juce::CharacterFunctions::isLetterOrDigit ((char) c) && c < 0x80)
            encoded << (char) c;
        else if (c == '-' || c == '.' || c == '_' || c == '~' || c == '/')
            encoded << (char) c;
        else
            encoded << '%' << juce::String::toHexString ((int) c).paddedLeft ('0', 2).toUpperCase();
    }

    return juce::URL (firmwareServerBaseUrl() + encoded);
}

juce::Result downloadFirmwareImage (juce::URL url, const juce::File& target, int deadlineMs)
{
    const auto failure = juce::Result::fail ("Could not download firmware file");

    DownloadLimits limits;
    limits.maximumBytes = (size_t) maximumImageSize;
    limits.deadlineMs = deadlineMs;
    limits.connectionTimeoutMs = 10000;

    // The download task does not count an HTTP error status as an error: without this check a server's
    // error page would be taken for the image.
    const auto answer = url.isEmpty() ? DownloadAnswer() : boundedGet (url, limits);

    if (! answer.completed || ! isSuccessStatus (answer.statusCode) || target == juce::File())
        return failure;

    // Created afresh, never through a link or over a file someone else put there.
    if (! writeNewPrivateFile (target, answer.body))
        return failure;

    return juce::Result::ok();
}

} // namespace vexlar
