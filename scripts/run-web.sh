#!/usr/bin/env bash
# Builds the page (scripts/build-web.sh) and serves build-web/site/ on 127.0.0.1 only, where the browser
# gives it Web MIDI; ends with the address to open and how to stop it. PORT chooses the port (8026 unless
# given). The build says nothing unless it fails; then its whole output follows.
source "$(dirname "$0")/common.sh"

LOG="$ROOT/build-web/run-web-build.log"
mkdir -p "$ROOT/build-web"
echo "Building the page (scripts/build-web.sh; the first time it installs emscripten and takes some minutes)..."
if ! "$ROOT/scripts/build-web.sh" > "$LOG" 2>&1; then
    cat "$LOG"
    echo "run-web.sh: the build failed (above; kept in $LOG)" >&2
    exit 1
fi
exec node "$ROOT/web/tools/serve.mjs" "$ROOT/build-web/site" "${PORT:-8026}" --tell
