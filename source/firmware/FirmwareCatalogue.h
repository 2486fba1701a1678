#pragma once

#include "firmware/ProductCatalogue.h"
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

// Replaces releases with the server's catalogue, keeping only the releases for this product, in order.
juce::Result fetchFirmwareList (ProductCode code, juce::ValueTree& releases);

// The download address of the release at this index of the tree, or an empty URL.
juce::URL firmwareUrlForRelease (const juce::ValueTree& releases, int index);

// Downloads an image into the target file (replacing it), running the event loop in 32 ms slices while
// the download runs. Fails unless the server answered with a 2xx status; a failed download leaves no file.
juce::Result downloadFirmwareImage (juce::URL url, const juce::File& target);

} // namespace vexlar
