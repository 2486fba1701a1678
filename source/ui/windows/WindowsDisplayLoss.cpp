#include "ui/DisplayLoss.h"

namespace omro
{

// A Windows desktop does not go away under a running program; a session's end comes as a quit request.
void whenDisplayIsLost (std::function<void()>) {}

} // namespace omro
