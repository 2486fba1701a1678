#pragma once

#include "support/ScratchFolder.h"
#include <juce_core/juce_core.h>

namespace omro::test
{

// A real HTTP server on 127.0.0.1 (python3's http.server on a free port), serving the files of a folder.
// Chosen paths can be answered with a fixed status instead. Stopped when destroyed.
class LoopbackHttpServer
{
public:
    // statusByPath: request path (e.g. "/firmware.xml") -> HTTP status to answer with, or one of these
    // answers: "redirect:LOCATION" (302 to LOCATION); "trickle" (a 200 whose body comes one byte a second,
    // without end); "endless" (a 200 whose body never ends, sent as fast as it is taken);
    // "trickle-headers" (a status line, then one byte of headers a second).
    // httpsSelfSigned serves over TLS with a certificate no authority signed; each connection is logged as
    // the request "TLS connection".
    enum class Transport { http, httpsSelfSigned };

    explicit LoopbackHttpServer (const juce::File& root, const juce::StringPairArray& statusByPath = {},
                                 Transport transport = Transport::http);
    ~LoopbackHttpServer();

    bool isRunning() const noexcept             { return port > 0; }
    int getPort() const noexcept                { return port; }
    juce::String getBaseUrl() const;            // "http://127.0.0.1:PORT/" (https for TLS)

    // The paths requested so far, in order.
    juce::StringArray getRequestedPaths() const;

    // A port on 127.0.0.1 on which nothing listens.
    static int findUnusedPort();

private:
    juce::File workFolder;
    Transport transport;
    juce::ChildProcess process;
    int port = 0;

    JUCE_DECLARE_NON_COPYABLE (LoopbackHttpServer)
};

} // namespace omro::test
