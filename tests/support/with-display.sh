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

# The server writes its display number, a whole line, once it takes connections. A server that does not
# come up, or that a client cannot reach, is replaced by another (three tries). It does not reset when its
# last client leaves (as the check below does), since it refuses new clients while it resets.
start_server() {
    : >"$folder/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$folder/display" 2>"$folder/log" &
    server=$!

    for _ in $(seq 1 400); do
        if read -r number <"$folder/display" && [[ $number =~ ^[0-9]+$ ]]; then
            for _ in $(seq 1 50); do
                xdpyinfo -display ":$number" >/dev/null 2>&1 && return 0
                sleep 0.1
            done
            break
        fi
        kill -0 "$server" 2>/dev/null || break
        sleep 0.05
    done

    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    server=""
    return 1
}

number=""
for attempt in 1 2 3; do
    start_server && break
    if [ $attempt -eq 3 ]; then
        echo "Xvfb did not start:" >&2
        cat "$folder/log" >&2
        exit 1
    fi
done

DISPLAY=":$number" "$@"
