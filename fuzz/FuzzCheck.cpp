/*
 * Prints the broken property to stderr, then aborts, which libFuzzer records as a crash.
 */
#include "FuzzTargets.h"
#include <cstdio>
#include <cstdlib>

namespace omro::fuzz
{

void check (bool condition, const char* what)
{
    if (! condition)
    {
        std::fprintf (stderr, "fuzz property violated: %s\n", what);
        std::abort();
    }
}

} // namespace omro::fuzz
