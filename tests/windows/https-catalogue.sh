#!/usr/bin/env bash
# Under Wine, the catalogue is fetched through WinINet: over plain HTTP from a loopback server it lists the
# releases; over HTTPS with a self-signed certificate for 127.0.0.1 the server is not trusted and the
# probe fails with the firmware service's own text.
source "$(dirname "$0")/common.sh"
CLI="$WBUILD/omro-cli.exe"

mkdir -p "$WORK/root"
cat > "$WORK/root/firmware-special.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<firmware>
  <fw pid="94" name="ZentrolaPro X" version="1.0" fw="x/zentrola_pro_x_v1.0.bin"/>
</firmware>
XML
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 \
        -keyout "$WORK/key.pem" -out "$WORK/cert.pem" 2> /dev/null

cat > "$WORK/serve.py" <<'PY'
import functools, http.server, ssl, sys
root, port_file, tls = sys.argv[1], sys.argv[2], sys.argv[3:]
class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args): pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=root))
if tls:
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(tls[0], tls[1])
    server.socket = context.wrap_socket(server.socket, server_side=True)
with open(port_file + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
import os; os.rename(port_file + ".tmp", port_file)
server.serve_forever()
PY

serve() {
    local name="$1"; shift
    python3 "$WORK/serve.py" "$WORK/root" "$WORK/$name.port" "$@" &
    echo $! > "$WORK/$name.pid"
    for _ in $(seq 600); do [ -f "$WORK/$name.port" ] && break; sleep 0.1; done
    [ -f "$WORK/$name.port" ] || fail "the $name server did not start"
}
serve http
serve https "$WORK/cert.pem" "$WORK/key.pem"
trap 'kill $(cat "$WORK"/*.pid) 2>/dev/null || true; rm -rf "$WORK"' EXIT

"$WINE_RUN" "$CLI" releases --product X --server "http://127.0.0.1:$(cat "$WORK/http.port")/" > "$WORK/http.out" 2> "$WORK/http.err" \
    || fail "over HTTP: $(cat "$WORK/http.err")"
grep -q 'zentrola_pro_x_v1.0.bin' "$WORK/http.out" || fail "over HTTP the release is not listed: $(cat "$WORK/http.out")"
echo "ok: over HTTP the release is listed"

if "$WINE_RUN" "$CLI" releases --product X --server "https://127.0.0.1:$(cat "$WORK/https.port")/" > "$WORK/https.out" 2> "$WORK/https.err"; then
    fail "an untrusted certificate was accepted: $(cat "$WORK/https.out")"
fi
without_cr < "$WORK/https.err" | grep -qx '.*The firmware server is currently unavailable\.' \
    || fail "over HTTPS with an untrusted certificate: $(cat "$WORK/https.err")"
[ ! -s "$WORK/https.out" ] || fail "over HTTPS with an untrusted certificate something was listed: $(cat "$WORK/https.out")"
echo "ok: over HTTPS with an untrusted certificate: $(without_cr < "$WORK/https.err")"
