/*
 * Points DISPLAY at an unusable name, overwriting any value the process inherited.
 */
#include "cli/HeadlessPainting.h"

#include <cstdlib>

namespace omro::cli
{

void paintWithoutDisplay()
{
    setenv ("DISPLAY", "omro-cli-paints-without-a-display:none", 1);
}

} // namespace omro::cli
