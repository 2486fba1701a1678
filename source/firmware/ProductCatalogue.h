#pragma once

#include <juce_core/juce_core.h>

namespace vexlar
{

// A product of the maker's range; 2000 means none identified.
using ProductCode = int;

constexpr ProductCode noProductCode = 2000;
constexpr ProductCode zentrolaProXCode = 94;
constexpr ProductCode zentrolaProXSCode = 130;

inline bool isIdentified (ProductCode code) noexcept   { return code != noProductCode; }

// The display name, or "Unknown" for a code the catalogue does not hold.
juce::String productName (ProductCode code);

// The product whose MIDI port carries this name, or noProductCode.
ProductCode identifyProduct (const juce::String& midiPortName);

// The surface model a port's name identifies: the ZentrolaPro X or XS, else noProductCode (another
// product, or a name that identifies none).
ProductCode surfaceModelOfPort (const juce::String& midiPortName);

// Whether a map made for one surface model may go to the named port: refused, naming both, when the
// port identifies as the other model; a port that identifies as neither is taken at the user's word.
juce::Result checkPortFitsSurfaceModel (const juce::String& midiPortName, ProductCode mapModel);

// Whether a local firmware file (its lower-cased name without folder) may be used for the product.
bool isMatchingFirmwareFile (ProductCode code, const juce::String& fileName);

// The rule isMatchingFirmwareFile applies to the product's file names, as a refusal shows it ("its name
// must match ..."); empty when any name will do.
juce::String firmwareFileNameRule (ProductCode code);

// The refusal of a local file whose name does not fit the product: "Not the matching firmware!", then
// the file's name and the rule.
juce::String notMatchingFirmwareText (ProductCode code, const juce::String& fileName);

// The number carried by the enter-upgrade-mode request.
int upgradeRequestCode (ProductCode code);

// The erase frame's parameter byte (codes 0..199).
juce::uint8 eraseParameter (ProductCode code);

} // namespace vexlar
