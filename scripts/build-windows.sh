#!/usr/bin/env bash
# Cross-builds omro.exe and omro-cli.exe for 64-bit Windows into build-windows/, then the installer
# build-windows/Omro-2.31-setup.exe and the zip of the two programs. The dependencies JUCE needs and
# Debian has no MinGW build of (libpng, libjpeg-turbo) are built once from Debian's own source packages
# into build-windows/deps. With --tests the test programs are built too (scripts/test-windows.sh).
source "$(dirname "$0")/windows-common.sh"

with_tests=OFF
[ "${1:-}" = "--tests" ] && with_tests=ON

PACKAGES=("${WINDOWS_PACKAGES[@]}")
[ "$with_tests" = ON ] && PACKAGES+=("${WINDOWS_TEST_PACKAGES[@]}")
install_packages
build_windows_deps "${1:-}"
configure_windows "$with_tests"
if [ "$with_tests" = ON ]; then
    cmake --build "$WBUILD" --parallel "$(nproc)"
else
    cmake --build "$WBUILD" --parallel "$(nproc)" --target omro_app omro-cli
fi
package_windows
