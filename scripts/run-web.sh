#!/usr/bin/env bash
# Builds the page (scripts/build-web.sh) and serves build-web/site/ on 127.0.0.1 only, where the browser
# gives it Web MIDI; prints the address. PORT chooses the port (8026 unless given). Ctrl-C stops it.
source "$(dirname "$0")/common.sh"

"$ROOT/scripts/build-web.sh"
exec node "$ROOT/web/tools/serve.mjs" "$ROOT/build-web/site" "${PORT:-8026}"
