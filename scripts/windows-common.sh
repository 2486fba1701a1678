# Shared by the Windows commands: the cross toolchain, the dependencies built for Windows, the
# configuration of build-windows/ and Wine.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

WBUILD="$ROOT/build-windows"
WDEPS="$WBUILD/deps"
WINDOWS_PACKAGES=(cmake ccache juce-modules-source imagemagick
                  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
                  libz-mingw-w64-dev wine64 nsis zip dpkg-dev)
# What the Windows tests need besides: GoogleTest's sources, the loopback servers, and a desktop under Xvfb.
WINDOWS_TEST_PACKAGES=(libgtest-dev python3 openssl xvfb xauth openbox xdotool x11-utils wmctrl unzip)
JUCE_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5
TOOLCHAIN="$ROOT/cmake/mingw-w64-x86_64.cmake"

# Debian's Wine puts its wine64 loader in its library folder, not on PATH.
WINE="$(command -v wine64 || true)"
[ -n "$WINE" ] || WINE=/usr/lib/wine/wine64

# libpng and libjpeg-turbo, static, into $WDEPS; libjpeg without SIMD (no NASM needed). JUCE's JPEG loader
# wants jpegint.h too, and libjpeg's Windows jconfig.h leaves out its boolean once windows.h is in: the
# jpeglib.h JUCE includes is a shim that declares it and includes the real header.
build_windows_deps() {
    local work="$WDEPS/work"
    mkdir -p "$work"
    local cross=(-DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$WDEPS"
                 -DCMAKE_C_FLAGS=-O2 -DCMAKE_CXX_FLAGS=-O2 -DCMAKE_C_COMPILER_LAUNCHER=ccache
                 -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

    if [ ! -f "$WDEPS/png.done" ]; then
        rm -rf "$work/png"
        fetch_source libpng1.6 "$work/png" "$WDEPS/apt"
        cmake -S "$work/png/src" -B "$work/png/build" "${cross[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON \
              -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DZLIB_USE_STATIC_LIBS=ON -DSKIP_INSTALL_PROGRAMS=ON \
              -DSKIP_INSTALL_FILES=ON
        cmake --build "$work/png/build" --parallel "$(nproc)" --target install
        touch "$WDEPS/png.done"
    fi

    if [ ! -f "$WDEPS/jpeg.done" ]; then
        rm -rf "$work/jpeg"
        fetch_source libjpeg-turbo "$work/jpeg" "$WDEPS/apt"
        cmake -S "$work/jpeg/src" -B "$work/jpeg/build" "${cross[@]}" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
              -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DCMAKE_INSTALL_INCLUDEDIR="$WDEPS/include/jpeg"
        cmake --build "$work/jpeg/build" --parallel "$(nproc)" --target install
        cp "$work/jpeg/src/jpegint.h" "$WDEPS/include/jpeg/"
        cat > "$WDEPS/include/jpeglib.h" <<'SHIM'
/* libjpeg's Windows jconfig.h leaves boolean to windows.h; declare it for code that has none. */
#ifndef OMRO_JPEGLIB_SHIM
#define OMRO_JPEGLIB_SHIM
typedef unsigned char boolean;
#define HAVE_BOOLEAN
#include "jpeg/jpeglib.h"
#endif
SHIM
        touch "$WDEPS/jpeg.done"
    fi

    # The test programs only: GoogleTest from the sources Debian's libgtest-dev ships.
    if [ "${1:-}" = --tests ] && [ ! -f "$WDEPS/gtest.done" ]; then
        cmake -S /usr/src/googletest -B "$work/gtest" "${cross[@]}" -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=OFF
        cmake --build "$work/gtest" --parallel "$(nproc)" --target install
        touch "$WDEPS/gtest.done"
    fi
    rm -rf "$work"
}

configure_windows() {
    local tests="$1"
    cmake -S "$ROOT" -B "$WBUILD" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DOMRO_WINDOWS_DEPS="$WDEPS" \
          -DCMAKE_BUILD_TYPE=Release -DJUCE_DIR="$JUCE_CMAKE_DIR" -DBUILD_TESTING="$tests" \
          -DJPEG_INCLUDE_DIR="$WDEPS/include" -DJPEG_LIBRARY="$WDEPS/lib/libjpeg.a" \
          -DZLIB_USE_STATIC_LIBS=ON -DCMAKE_CROSSCOMPILING_EMULATOR="$ROOT/tests/support/with-wine.sh" \
          -DOMRO_LINUX_CLI="$BUILD/omro-cli"
}

package_windows() {
    local stage="$WBUILD/stage"
    rm -rf "$stage"
    mkdir -p "$stage"
    cp "$WBUILD/omro_app_artefacts/Release/omro.exe" "$WBUILD/omro-cli.exe" "$stage/"
    x86_64-w64-mingw32-strip "$stage"/*.exe
    cp "$stage/omro.exe" "$WBUILD/omro.exe"
    # The README and the licence go with the programs, with Windows line ends for Notepad.
    sed 's/$/\r/' "$ROOT/README.md" > "$stage/README.txt"
    sed 's/$/\r/' /usr/share/common-licenses/GPL-3 > "$stage/LICENSE.txt"
    (cd "$stage" && rm -f "$WBUILD/Omro-2.31-windows.zip" \
        && zip -q -9 "$WBUILD/Omro-2.31-windows.zip" omro.exe omro-cli.exe README.txt LICENSE.txt)
    convert "$ROOT"/packaging/icons/omro-{16,24,32,48,64,256}.png "$stage/omro.ico"
    # The welcome and finish pages' picture, 164 x 314: Omro's icon rather than the installer tool's.
    convert -size 164x314 xc:white "$ROOT/packaging/icons/omro-128.png" -gravity north -geometry +0+48 \
            -composite -type TrueColor BMP3:"$stage/wizard.bmp"
    makensis -V2 -DSTAGE="$stage" -DOUTFILE="$WBUILD/Omro-2.31-setup.exe" -DICON="$stage/omro.ico" \
             -DWIZARD="$stage/wizard.bmp" "$ROOT/packaging/windows/omro.nsi"
}

# A Wine prefix of its own per run, without the Mono and Gecko prompts.
new_wine_prefix() {
    export WINEPREFIX
    WINEPREFIX="$(mktemp -d)/wine"
    export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    "$WINE" wineboot --init >/dev/null 2>&1
    "$(dirname "$WINE")/wineserver" -w 2>/dev/null || true
}
