/*
 * Writes a Python server script into a private temporary folder, starts it and learns its port
 * from a file the script creates once it is bound. Constructor, script and destructor share that
 * folder: the port file announces the server and its removal stops it, while requests.log carries
 * the path of each GET back to the test program. For TLS, openssl first makes a key and
 * certificate there. When a helper cannot be started or no port appears, port stays 0 and
 * isRunning() is false.
 */
#include "support/LoopbackHttpServer.h"
#include "support/HostProcess.h"
#include "support/ScratchFolder.h"

namespace omro::test
{

namespace
{
    // The arguments after the log file are "-" or "CERTIFICATE,KEY" and then PATH=ANSWER pairs. A
    // pair is split at its first "=", so an answer such as a redirect target may contain one but a
    // path may not. The port is written under a temporary name and then renamed, so the waiting
    // constructor cannot read half a number. A GET is logged before it is answered, so replies
    // that never end are recorded too.
    const char* const serverScript = R"PY(
import http.server, os, ssl, sys, threading, time

root, port_file, log_file, tls_files = sys.argv[1:5]
statuses = dict(arg.split("=", 1) for arg in sys.argv[5:])

class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=root, **kwargs)

    def log_message(self, *args):
        pass

    def do_GET(self):
        with open(log_file, "a") as log:
            log.write(self.path + "\n")
        status = statuses.get(self.path)
        if status is None:
            return super().do_GET()
        try:
            if status.startswith("redirect:"):
                self.send_response(302)
                self.send_header("Location", status[len("redirect:"):])
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            if status in ("trickle", "endless"):
                # A status line and headers, then a body that never ends: one byte a second, or as fast as
                # the client takes it.
                self.send_response(200)
                self.send_header("Content-Type", "text/xml")
                self.end_headers()
                self.wfile.flush()
                chunk = b"<" if status == "trickle" else b"<!-- " + b"x" * 65536
                while True:
                    self.wfile.write(chunk)
                    self.wfile.flush()
                    if status == "trickle":
                        time.sleep(1)
            if status == "trickle-headers":
                self.wfile.write(b"HTTP/1.1 200 OK\r\n")
                while True:
                    self.wfile.write(b"X")
                    self.wfile.flush()
                    time.sleep(1)
        except (BrokenPipeError, ConnectionResetError):
            return
        body = b"<html><body>status page</body></html>"
        self.send_response(int(status))
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

class Server(http.server.ThreadingHTTPServer):
    def get_request(self):
        connection, address = self.socket.accept()
        if tls_files == "-":
            return connection, address
        # Logged, so that a client that drops the connection after the handshake without asking for
        # anything (as curl does with a certificate it refuses) can be told from one that never came.
        with open(log_file, "a") as log:
            log.write("TLS connection\n")
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(*tls_files.split(","))
        return context.wrap_socket(connection, server_side=True), address

server = Server(("127.0.0.1", 0), Handler)
with open(port_file + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
os.rename(port_file + ".tmp", port_file)

# The test program removes the port file to stop the server: under Wine it cannot end this process itself.
def stop_when_the_port_file_goes():
    while os.path.exists(port_file):
        time.sleep(0.1)
    os._exit(0)

threading.Thread(target=stop_when_the_port_file_goes, daemon=True).start()
server.serve_forever()
)PY";
}

LoopbackHttpServer::LoopbackHttpServer (const juce::File& root, const juce::StringPairArray& statusByPath,
                                        Transport transportToUse)
    : workFolder (makeUniqueTemporaryFolder ("omro-http")),
      transport (transportToUse)
{
    const auto script = workFolder.getChildFile ("server.py");
    const auto portFile = workFolder.getChildFile ("port");
    script.replaceWithText (serverScript);

    // The script takes "-" to mean plain HTTP.
    juce::String tlsFiles ("-");

    if (transport == Transport::httpsSelfSigned)
    {
        // A certificate for 127.0.0.1 that no certificate authority has signed.
        const auto key = hostPath (workFolder.getChildFile ("key.pem"));
        const auto certificate = hostPath (workFolder.getChildFile ("certificate.pem"));
        juce::ChildProcess openssl;

        if (! openssl.start (juce::StringArray { hostProgram ("openssl"), "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                                                 "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                                                 "-keyout", key, "-out", certificate })
             || ! openssl.waitForProcessToFinish (60000) || openssl.getExitCode() != 0)
            return;

        // The certificate comes first: the script splits this at the comma and passes the halves
        // to load_cert_chain, which expects certificate and then key.
        tlsFiles = certificate + "," + key;
    }

    juce::StringArray args { hostProgram ("python3"), hostPath (script), hostPath (root), hostPath (portFile),
                             hostPath (workFolder.getChildFile ("requests.log")), tlsFiles };

    for (auto& key : statusByPath.getAllKeys())
        args.add (key + "=" + statusByPath[key]);

    // With stream flags of 0 no output is captured, so there is no pipe that could fill up and
    // stall the server.
    if (! process.start (args, 0))
        return;

    // Python takes a while to start on a busy machine; the wait ends as soon as the port is known.
    for (int i = 0; i < 6000 && ! portFile.existsAsFile() && (process.isRunning() || ! hostProcessIsFollowed()); ++i)
        juce::Thread::sleep (10);

    // The loop gives up after 6000 sleeps of 10 ms, about a minute. A port file that is still
    // missing reads as an empty string, which converts to 0.
    port = portFile.loadFileAsString().getIntValue();
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // The script looks for this file every 0.1 s and exits when it is gone. That works even where
    // the process handle does not follow the server.
    workFolder.getChildFile ("port").deleteFile();

    if (process.isRunning())
        process.kill();

    // Up to 2 s are allowed for the process to end before its folder is deleted, since a live
    // server still writes its log there.
    process.waitForProcessToFinish (2000);
    workFolder.deleteRecursively();
}

juce::String LoopbackHttpServer::getBaseUrl() const
{
    return (transport == Transport::http ? "http" : "https") + juce::String ("://127.0.0.1:") + juce::String (port) + "/";
}

juce::StringArray LoopbackHttpServer::getRequestedPaths() const
{
    juce::StringArray lines;
    // Before the first request there is no log; it then reads as an empty string and the list
    // comes out empty.
    lines.addLines (workFolder.getChildFile ("requests.log").loadFileAsString());
    lines.removeEmptyStrings();
    return lines;
}

int LoopbackHttpServer::findUnusedPort()
{
    // Binding to port 0 lets the system pick a free port. The socket is closed again before
    // returning, so the number is free at that moment but not reserved. A failed bind gives 0.
    juce::StreamingSocket socket;

    if (! socket.createListener (0, "127.0.0.1"))
        return 0;

    const auto port = socket.getBoundPort();
    socket.close();
    return port;
}

} // namespace omro::test
