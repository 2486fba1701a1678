#pragma once

#include "firmware/ProductCatalogue.h"
#include "firmware/FirmwareFrames.h"
#include <juce_data_structures/juce_data_structures.h>

namespace vexlar
{

// The base URL of the maker's download server, ending with "/": the build setting unless overridden.
juce::String firmwareServerBaseUrl();

// Points the catalogue service at another server (tests, omro-cli --server); empty restores the build
// setting. A missing final "/" is added.
void setFirmwareServerBaseUrl (const juce::String& baseUrl);

// Whether a text can serve as the server's base URL: an http:// or https:// address with a host.
bool isFirmwareServerAddress (const juce::String& baseUrl);

// "firmware-special.xml" for the ZentrolaPro X and XS, "firmware.xml" for every other product.
juce::String catalogueFileFor (ProductCode code);

// A GET answered within 3500 ms with a 2xx status.
bool isServerReachable (const juce::URL& url);

constexpr const char* serverUnavailableText = "The firmware server is currently unavailable.";
constexpr const char* noMatchingFirmwareText = "No firmware matches in the server, please try again manually!";

// Replaces releases with the server's catalogue, keeping only the releases for this product, in order.
// The answer may take at most 10 seconds and 1 MiB. A server that answers the probe with 404 or 410 has
// no catalogue for the product, which the failure says apart from a server that could not be reached.
juce::Result fetchFirmwareList (ProductCode code, juce::ValueTree& releases);

// What the catalogue request's answer status says: ok for a 2xx status; the server's lack of a list for
// the product (404, 410) or its being unavailable (no answer, any other status) otherwise.
juce::Result checkCatalogueStatus (ProductCode code, bool completed, int statusCode);

// The part of fetchFirmwareList that reads the server's answer: parses it and keeps this product's releases.
juce::Result parseFirmwareList (const void* answer, size_t size, ProductCode code, juce::ValueTree& releases);

// Whether a release's "fw" text is a path inside the server's folder: relative, without a scheme, "..",
// "@", backslashes or control characters.
bool isSafeFirmwarePath (const juce::String& path);

// The download address of the release at this index of the tree (its "fw" path percent-encoded after the
// base URL), or an empty URL when there is no such release or its path is not a safe one.
juce::URL firmwareUrlForRelease (const juce::ValueTree& releases, int index);

// How long an image download may take in all.
constexpr int imageDownloadDeadlineMs = 60000;

// Downloads an image into the target file, which must not exist yet (it is created exclusively, never
// through a link), running the event loop in 32 ms slices while the download runs. Fails unless the
// server answered with a 2xx status within the deadline and the image has at most 63487 bytes; a failed
// download leaves no file.
juce::Result downloadFirmwareImage (juce::URL url, const juce::File& target, int deadlineMs = imageDownloadDeadlineMs);

} // namespace vexlar
