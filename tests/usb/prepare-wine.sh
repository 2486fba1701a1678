#!/usr/bin/env bash
# On the host, for the rig's Wine cases (wine_cases.py): omro.exe and omro-cli.exe cross-built into
# build-windows/ (a folder scripts/test-windows.sh configured keeps its test programs), and a Wine
# prefix made once in build-usb/wine-prefix, again only when Wine's version changes. The guest writes to
# the prefix only through its overlay, so every boot starts from the same prefix.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/windows-common.sh"

install_packages "${WINDOWS_PACKAGES[@]}"
build_windows_deps
[ -f "$WBUILD/CMakeCache.txt" ] || configure_windows OFF
cmake --build "$WBUILD" --parallel "$(nproc)" --target omro_app omro-cli
# The rig's own WinMM probe, with no code of Omro's.
probe="$ROOT/tests/usb/winmm/midi-device-lists.c"
if [ ! -f "$WBUILD/midi-device-lists.exe" ] || [ "$probe" -nt "$WBUILD/midi-device-lists.exe" ]; then
    x86_64-w64-mingw32-gcc-posix -O2 -o "$WBUILD/midi-device-lists.exe" "$probe" -lwinmm
fi

PREFIX="$ROOT/build-usb/wine-prefix"
version="$("$WINE" --version)"
if [ "$(cat "$PREFIX/omro-wine-version" 2>/dev/null)" != "$version" ]; then
    rm -rf "$PREFIX"
    mkdir -p "$(dirname "$PREFIX")"
    WINEPREFIX="$PREFIX" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" "$WINE" wineboot --init > /dev/null 2>&1
    WINEPREFIX="$PREFIX" "$(dirname "$WINE")/wineserver" -w
    echo "$version" > "$PREFIX/omro-wine-version"
fi
