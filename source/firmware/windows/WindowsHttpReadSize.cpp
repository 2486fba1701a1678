/*
 * Gives one byte as the largest HTTP read on Windows.
 */
#include "firmware/HttpReadSize.h"

namespace vexlar
{

int largestHttpRead()    { return 1; }

} // namespace vexlar
