#include "firmware/HttpReadSize.h"

namespace vexlar
{

// A read returns what has arrived.
int largestHttpRead()    { return 16384; }

} // namespace vexlar
