/*
 * Does nothing here, so callers need no platform check of their own.
 */
#include "cli/HeadlessPainting.h"

namespace omro::cli
{

void paintWithoutDisplay() {}

} // namespace omro::cli
