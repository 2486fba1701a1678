#pragma once

#include <cstddef>
#include <cstdint>

// The entry points of the fuzz targets. libFuzzer calls them through FuzzMain.cpp; the ordinary test run
// replays every file of fuzz/corpus through them. Each drives the product's own code and stops the
// process (abort) when a property it checks does not hold.
namespace omro::fuzz
{

// A mapping file through the model's loadMapping: a failure changes nothing in the model; a success gives
// a map that saves and loads back to the same map.
void mappingFile (const std::uint8_t* data, std::size_t size);

// A catalogue answer (after a first byte that picks the product code) through the catalogue's parsing and
// filtering: a failure leaves no release; every release belongs to the product and its download address
// stays inside the server's folder.
void firmwareCatalogue (const std::uint8_t* data, std::size_t size);

// Device answers during an upload: the bytes become the image size and incoming MIDI messages delivered
// between the handler's polls; the upload never succeeds unless every frame it sent was acknowledged.
void uploadAnswers (const std::uint8_t* data, std::size_t size);

// Aborts with the text when the condition does not hold.
void check (bool condition, const char* what);

} // namespace omro::fuzz
