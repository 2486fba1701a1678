#!/usr/bin/env bash
# Builds Omro's core for the browser and omro-cli for node with emscripten into build-web/: the same C++
# and the same source lists as the Linux and Windows builds, with the platform files of source/*/wasm.
# What JUCE 7.0.5 needs for it is prepared here, at build time: zlib from Debian's source package, built
# with emcc, and a copy of Debian's JUCE modules with the few lines changed that name no browser. Nothing
# of JUCE goes into the repository.
source "$(dirname "$0")/common.sh"

WEB="$ROOT/build-web"
WEBDEPS="$WEB/deps"
JUCE_COPY="$WEB/juce/modules"
WEB_PACKAGES=(cmake make ccache emscripten juce-modules-source dpkg-dev)
# The modules the core uses; juce_audio_devices for its MIDI classes' headers only.
JUCE_WEB_MODULES=(juce_core juce_events juce_data_structures juce_audio_basics juce_audio_devices)

# Debian's emscripten runs its JavaScript tools with node, and finds their packages (acorn) only here
# when the node on PATH is not Debian's.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

# zlib, which Debian's JUCE takes from the system: Debian's emscripten cannot build its own add-on ports.
build_web_zlib() {
    [ -f "$WEBDEPS/zlib.done" ] && return
    local work="$WEBDEPS/work/zlib"
    rm -rf "$work"
    fetch_source zlib "$work" "$WEBDEPS/apt"
    mkdir -p "$WEBDEPS/include" "$WEBDEPS/lib"
    local objects=()
    # The streams JUCE uses; zlib's gz* file functions are not needed.
    for name in adler32 compress crc32 deflate infback inffast inflate inftrees trees uncompr zutil; do
        emcc -O2 -c "$work/src/$name.c" -o "$work/$name.o"
        objects+=("$work/$name.o")
    done
    rm -f "$WEBDEPS/lib/libz.a"
    emar rcs "$WEBDEPS/lib/libz.a" "${objects[@]}"
    cp "$work/src/zlib.h" "$work/src/zconf.h" "$WEBDEPS/include/"
    touch "$WEBDEPS/zlib.done"
}

# The page's tools from npm (the TypeScript checker, esbuild, and the tests' puppeteer-core and axe-core), as
# web/package-lock.json pins them, into the build folder; puppeteer-core downloads no browser.
install_web_tools() {
    local tools="$WEB/npm"
    cmp -s "$ROOT/web/package-lock.json" "$tools/package-lock.json" && [ -d "$tools/node_modules" ] && return
    rm -rf "$tools"
    mkdir -p "$tools"
    cp "$ROOT/web/package.json" "$ROOT/web/package-lock.json" "$tools/"
    (cd "$tools" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
}

# The page into build-web/site/, beside the core module: its TypeScript checked and bundled, its static files,
# and last its service worker, stamped with a hash of all of them (web/tools/stamp-offline-copy.mjs).
build_web_site() {
    local site="$WEB/site" bin="$WEB/npm/node_modules/.bin"
    "$bin/tsc" -p "$ROOT/web/tsconfig.json"
    "$bin/tsc" -p "$ROOT/web/tsconfig.worker.json"
    # The core module (omro-core.js and .wasm) is already there: CMake links it into the same folder.
    mkdir -p "$site/icons" "$WEB/worker"
    rm -f "$site/omro.js" "$site/omro.js.map" "$site/sw.js"
    "$bin/esbuild" "$ROOT/web/src/main.ts" --bundle --format=esm --target=es2022 --sourcemap \
        --external:./omro-core.js --outfile="$site/omro.js" --log-level=warning
    "$bin/esbuild" "$ROOT/web/src/worker/service-worker.ts" --bundle --format=iife --target=es2022 \
        --outfile="$WEB/worker/service-worker.js" --log-level=warning
    cp -r "$ROOT/web/site/." "$site/"
    # The maker's logo, the picture the editor shows in its corner; the application's icon for the
    # browser's tab and for the page installed as an app.
    cp "$ROOT/resources/logo.png" "$site/"
    cp "$ROOT/packaging/icons/omro.svg" "$ROOT/packaging/icons/omro-192.png" "$ROOT/packaging/icons/omro-512.png" "$site/icons/"
    node "$ROOT/web/tools/stamp-offline-copy.mjs" "$site" "$WEB/worker/service-worker.js" > /dev/null
    echo "build-web.sh: the page is in $site"
}

# Replaces FROM by TO in FILE, and stops the build when FROM is not there: a JUCE that changed is looked at.
change_line() {
    local file="$1" from="$2" to="$3"
    grep -qF -- "$from" "$file" || { echo "build-web.sh: '$from' not found in $file" >&2; exit 1; }
    FROM="$from" TO="$to" perl -0pi -e 's/\Q$ENV{FROM}\E/$ENV{TO}/' "$file"
}

# A copy of Debian's modules in which the browser takes the Linux branch where JUCE 7.0.5 names no browser:
# the thread priorities and the properties file's folder.
prepare_juce_copy() {
    local stamp="$WEB/juce/prepared"
    [ -f "$stamp" ] && [ "$stamp" -nt /usr/share/juce/modules/juce_core/juce_core.h ] && return
    rm -rf "$WEB/juce"
    mkdir -p "$JUCE_COPY"
    for module in "${JUCE_WEB_MODULES[@]}"; do
        cp -r "/usr/share/juce/modules/$module" "$JUCE_COPY/"
    done
    change_line "$JUCE_COPY/juce_core/native/juce_native_ThreadPriorities.h" \
        "#if JUCE_LINUX || JUCE_BSD" "#if JUCE_LINUX || JUCE_BSD || JUCE_WASM"
    change_line "$JUCE_COPY/juce_data_structures/app_properties/juce_PropertiesFile.cpp" \
        "#elif JUCE_LINUX || JUCE_BSD || JUCE_ANDROID" "#elif JUCE_LINUX || JUCE_BSD || JUCE_ANDROID || JUCE_WASM"
    touch "$stamp"
}

install_packages "${WEB_PACKAGES[@]}"
command -v node > /dev/null || install_packages nodejs
build_web_zlib
prepare_juce_copy
if [ ! -f "$WEB/CMakeCache.txt" ]; then
    emcmake cmake -S "$ROOT" -B "$WEB" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
        -DOMRO_JUCE_MODULES="$JUCE_COPY" -DOMRO_WEB_DEPS="$WEBDEPS"
fi
cmake --build "$WEB" --parallel 2
install_web_tools
build_web_site
