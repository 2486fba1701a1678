#include "ui/ParentConsole.h"

namespace omro
{

// Standard output and error are the terminal's or whatever the shell redirected them to.
void useParentConsole() {}

} // namespace omro
