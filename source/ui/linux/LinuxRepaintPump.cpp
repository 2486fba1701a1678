/*
 * On Linux the pump is empty: it makes no timer here.
 */
#include "ui/RepaintPump.h"

namespace omro
{

class RepaintPump::Timer {};

RepaintPump::RepaintPump() = default;
RepaintPump::~RepaintPump() = default;

bool RepaintPump::isRunningUnderWine()
{
    return false;
}

} // namespace omro
