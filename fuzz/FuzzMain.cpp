#include "FuzzTargets.h"

// One libFuzzer program per target; OMRO_FUZZ_ENTRY names the entry point it drives.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    omro::fuzz::OMRO_FUZZ_ENTRY (data, size);
    return 0;
}
