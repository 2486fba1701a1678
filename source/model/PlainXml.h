#pragma once

#include <juce_core/juce_core.h>

namespace omro
{

// Whether a document is safe to hand to JUCE's XML parser, checked before it is parsed: no document type
// declaration and no entity other than the five predefined ones and character references (so nothing
// expands into more text or reaches for other files), and no element nested deeper than maxDepth (JUCE's
// parser recurses once per level, so deep nesting would exhaust the stack). The check is strict: it takes
// only plainly written elements, attributes (each named once in its element), text, comments, CDATA
// sections and, before the document element, processing instructions, so that what it accepts JUCE's
// parser reads the same way. Whatever follows the document element is ignored, as the parser ignores it.
bool isPlainXml (const juce::String& text, int maxDepth);

} // namespace omro
