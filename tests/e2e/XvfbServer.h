#pragma once

#include <juce_core/juce_core.h>
#include <sys/types.h>

namespace omro::test
{

// An X server of a test's own. Xvfb picks a free display number itself (-displayfd), so that tests side by
// side never race for one, and it is ended with SIGTERM and waited for, so that it takes its socket and
// lock file away with it: a display number left taken is one fewer for every later run.
class XvfbServer
{
public:
    XvfbServer (int width, int height);
    ~XvfbServer();

    XvfbServer (const XvfbServer&) = delete;
    XvfbServer& operator= (const XvfbServer&) = delete;

    // ":N" once the server takes connections; empty when it did not come up.
    const juce::String& getDisplay() const { return display; }
    pid_t getProcessId() const { return server; }

private:
    pid_t server = -1;
    juce::String display;
};

} // namespace omro::test
