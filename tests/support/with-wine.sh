#!/usr/bin/env bash
# Runs a Windows program under Wine: CTest's emulator for the test programs of the Windows build.
# The Wine prefix is $WINEPREFIX when set (scripts/test-windows.sh makes one per run), otherwise one
# beside this build's programs, made on first use.
set -euo pipefail
WINE="$(command -v wine64 || echo /usr/lib/wine/wine64)"
if [ -z "${WINEPREFIX:-}" ]; then
    export WINEPREFIX="$(cd "$(dirname "$1")" && pwd)/wine-prefix"
fi
export WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
# A message-only window needs no display; the programs run headless unless a test gives them one.
exec "$WINE" "$@"
