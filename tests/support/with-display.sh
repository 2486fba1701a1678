#!/usr/bin/env bash
# Runs a command on an X server of its own (Xvfb, one 1280 x 1024 screen of 24 bits) and ends the server
# afterwards. Xvfb picks a free display number itself, so runs side by side never race for one.
set -uo pipefail

folder="$(mktemp -d)"
server=""
cleanup() {
    [ -z "$server" ] || { kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; }
    rm -rf "$folder"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$folder/display" 2>"$folder/log" &
server=$!

# The server writes its display number once it takes connections.
for _ in $(seq 1 400); do
    grep -q . "$folder/display" 2>/dev/null && break
    if ! kill -0 "$server" 2>/dev/null; then
        echo "Xvfb did not start:" >&2
        cat "$folder/log" >&2
        exit 1
    fi
    sleep 0.05
done

if ! grep -q . "$folder/display"; then
    echo "Xvfb did not report its display" >&2
    exit 1
fi

DISPLAY=":$(head -n 1 "$folder/display")" "$@"
