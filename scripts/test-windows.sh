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
trap 'rm -rf "$(dirname "$WINEPREFIX")"' EXIT

cd "$WBUILD"
ctest --output-on-failure --parallel "$(nproc)" "$@"
