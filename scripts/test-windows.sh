#!/usr/bin/env bash
# Builds the Windows programs, their test programs and the installer (scripts/build-windows.sh --tests)
# and runs the tests under Wine through CTest, each test listed on its own: the unit tests of the model,
# device, firmware and command-line code, and end-to-end checks of omro-cli.exe, omro.exe (on an Xvfb
# server with openbox), HTTPS through WinINet and the installer. The Linux omro-cli the Windows programs
# are compared with is built into build/ when missing. Extra arguments go to ctest (e.g. -R NAME).
source "$(dirname "$0")/windows-common.sh"

"$ROOT/scripts/build-windows.sh" --tests

if [ ! -x "$BUILD/omro-cli" ]; then
    [ -f "$BUILD/CMakeCache.txt" ] || cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release
    cmake --build "$BUILD" --parallel "$(nproc)" --target omro-cli
fi

# One Wine prefix for the whole run, made before the tests start so that they do not race to make it.
new_wine_prefix
KEEP="$(dirname "$WINEPREFIX")/keep-alive"
trap 'exec 9>&- ; "$(dirname "$WINE")/wineserver" -k 2> /dev/null; rm -rf "$(dirname "$WINEPREFIX")"' EXIT
# Wine's own processes (services, devices) start with the first program of a prefix, keep its standard
# output and error open and live as long as any program does; CTest waits for a test's output to close.
# A program of this script's, with no output, starts them and stays until the end of the run.
mkfifo "$KEEP"
"$WINE" cmd /c "set /p line=" < "$KEEP" > /dev/null 2>&1 &
exec 9> "$KEEP"
"$WINE" cmd /c exit > /dev/null 2>&1 < /dev/null

cd "$WBUILD"
ctest --output-on-failure --parallel "$(nproc)" "$@"
