#pragma once

namespace omro::cli
{

// Prepares this process to paint components into pictures without a display: on Linux the framework
// would connect to any display it finds (":0" when none is named), and a display that goes away ends the
// process, so it is given a name that cannot be a display. Windows paints into pictures without one.
void paintWithoutDisplay();

} // namespace omro::cli
