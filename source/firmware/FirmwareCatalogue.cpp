#include "firmware/FirmwareCatalogue.h"
#include <juce_events/juce_events.h>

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

    bool isSuccessStatus (int status)
    {
        return status >= 200 && status <= 299;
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
    const auto& url = baseUrlOverride();
    return url.isNotEmpty() ? url : juce::String (OMRO_FIRMWARE_SERVER_BASE_URL);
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
    int status = 0;
    auto stream = url.createInputStream (juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                                             .withConnectionTimeoutMs (3500)
                                             .withNumRedirectsToFollow (5)
                                             .withStatusCode (&status));

    return stream != nullptr && isSuccessStatus (status);
}

juce::Result fetchFirmwareList (ProductCode code, juce::ValueTree& releases)
{
    if (code < 0 || code == noProductCode)
        return juce::Result::fail ("Cannot fetch firmware details for Unknown product");

    const juce::URL url (firmwareServerBaseUrl() + catalogueFileFor (code));

    if (! isServerReachable (url))
        return juce::Result::fail ("The firmware server is currently unavailable.");

    auto xml = juce::parseXML (url.readEntireTextStream());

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
        return juce::Result::fail ("No firmware matches in the server, please try again manually!");

    return juce::Result::ok();
}

juce::URL firmwareUrlForRelease (const juce::ValueTree& releases, int index)
{
    if (! juce::isPositiveAndBelow (index, releases.getNumChildren()))
        return {};

    return juce::URL (firmwareServerBaseUrl() + releases.getChild (index).getProperty ("fw").toString());
}

juce::Result downloadFirmwareImage (juce::URL url, const juce::File& target)
{
    auto task = url.downloadToFile (target, juce::URL::DownloadTaskOptions());

    while (task != nullptr && ! task->isFinished())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (32);

    // The download task does not count an HTTP error status as an error: without this check a server's
    // error page would be taken for the image.
    if (task == nullptr || task->hadError() || ! isSuccessStatus (task->statusCode()))
    {
        task.reset();
        target.deleteFile();
        return juce::Result::fail ("Could not download firmware file");
    }

    return juce::Result::ok();
}

} // namespace vexlar
