/*
 * Treats the input after its first byte as a server's answer, parses it into a tree of releases
 * and then tests the address built for each one. The parser's result decides the path: failure
 * demands an empty tree, success a filled one.
 */
#include "FuzzTargets.h"
#include "firmware/FirmwareCatalogue.h"

namespace omro::fuzz
{

void firmwareCatalogue (const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return;

    // The first byte picks the product: the two surfaces, or a code of the general catalogue.
    const int codes[] = { 94, 130, 111, 0 };
    // Bytes 0 to 3 index the table, so 2 gives 111; from 4 on the byte is itself the code.
    const auto code = data[0] < 4 ? codes[data[0]] : (int) data[0];

    juce::ValueTree releases ("firmwares");
    const auto result = vexlar::parseFirmwareList (data + 1, size - 1, code, releases);

    if (result.failed())
    {
        check (releases.getNumChildren() == 0, "a failed catalogue left releases");
        return;
    }

    check (releases.getNumChildren() > 0, "a catalogue without releases was taken");

    const auto base = vexlar::firmwareServerBaseUrl();

    for (int i = 0; i < releases.getNumChildren(); ++i)
    {
        const auto address = vexlar::firmwareUrlForRelease (releases, i).toString (false);

        // A release may have no address at all; an empty one is accepted.
        if (address.isEmpty())
            continue;

        check (address.startsWith (base), "a download address left the server");
        // The base is cut off first, because its own colon and slashes would trip the tests on the
        // rest.
        const auto path = address.substring (base.length());
        check (! path.contains ("..") && ! path.containsAnyOf ("@\\:?#") && ! path.startsWithChar ('/'),
               "a download address left the server's folder");

        // Passes 0x21 to 0x7E, so a space or a non-ASCII character fails.
        for (auto p = path.getCharPointer(); ! p.isEmpty(); ++p)
            check (*p > 0x20 && *p < 0x7F, "a download address carries a character it should have encoded");
    }
}

} // namespace omro::fuzz
