/*
 * Enters the modal state when constructed and leaves it when destroyed.
 */
#include "ui/InputBlocker.h"

namespace omro
{

InputBlocker::InputBlocker()
{
    enterModalState (false);
}

InputBlocker::~InputBlocker()
{
    exitModalState (0);
}

} // namespace omro
