#pragma once

#include <functional>

namespace omro
{

// Calls lastWords when the connection to the display breaks (the X server has gone), right before the
// window system's library ends the process, which it does then without a shutdown. lastWords runs on the
// thread that met the broken connection (the message thread, which alone talks to the display) and may
// touch no window. Set once the first window exists; a later call replaces it. Nothing happens where the
// display cannot go away under a running program (Windows).
void whenDisplayIsLost (std::function<void()> lastWords);

} // namespace omro
