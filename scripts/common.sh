# Shared by the set-up commands: install what the build needs, configure into build/, build with all cores.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build"
# Paths below the checkout enter ccache's hash relative to it, so clones of the repository share the cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$ROOT}"

PACKAGES=(cmake g++ make pkg-config ccache juce-modules-source libgtest-dev
          libpng-dev libjpeg-dev
          xvfb xauth xdotool x11-utils imagemagick python3 openbox wmctrl zenity
          desktop-file-utils appstream libxml2-utils man-db shared-mime-info bash-completion
          clang libclang-rt-14-dev openssl)
# What building and starting the editor and omro-cli needs (run.sh); the rest of PACKAGES serves the tests,
# the checked builds and the packaging.
RUN_PACKAGES=(cmake g++ make pkg-config ccache juce-modules-source libpng-dev libjpeg-dev)
# The editor without a display: an X server, a window manager for the title bar, and the screenshot.
HEADLESS_PACKAGES=(xvfb xauth xdotool imagemagick openbox)
# The USB MIDI rig (tests/usb): the emulator, the initramfs's shell and packer, the module index, the
# sequencer's tools; the kernel itself is unpacked from its package into build-usb/.
USB_PACKAGES=(qemu-system-x86 busybox-static cpio kmod alsa-utils)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs the packages named, or else every package of PACKAGES, that are missing.
install_packages() {
    [ $# -gt 0 ] || set -- "${PACKAGES[@]}"
    local missing=()
    for p in "$@"; do
        grep -q "install ok installed" <<< "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        as_root apt-get update
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
    fi
}

# Configures a new build folder, with the cache settings given.
configure_build() {
    if [ ! -f "$BUILD/CMakeCache.txt" ]; then
        cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release "$@"
    fi
}

build_all() {
    configure_build
    # A folder that run.sh configured has the tests left out until now.
    if grep -qx 'BUILD_TESTING:BOOL=OFF' "$BUILD/CMakeCache.txt"; then
        cmake -S "$ROOT" -B "$BUILD" -DBUILD_TESTING=ON
    fi
    cmake --build "$BUILD" --parallel "$(nproc)"
}

# Only the editor and omro-cli. A new folder is configured without the tests, which need packages of their
# own; a folder that has them keeps them, and they are simply not built here.
build_programs() {
    configure_build -DBUILD_TESTING=OFF
    cmake --build "$BUILD" --parallel "$(nproc)" --target omro_app omro-cli
}

# Unpacks Debian's source package PACKAGE into DEST/src. The sources come through an apt configuration of
# our own (a deb-src entry, lists and cache in APT_FOLDER), so the machine's sources are left as they are.
fetch_source() {
    local package="$1" dest="$2" apt="$3"
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$dest"
    cat > "$apt/sources.list" <<SOURCES
deb-src http://deb.debian.org/debian bookworm main
deb-src http://deb.debian.org/debian bookworm-updates main
SOURCES
    local opts=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=-"
                -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache"
                -o "APT::Sandbox::User=root")
    if [ ! -f "$apt/updated" ]; then
        apt-get "${opts[@]}" update
        touch "$apt/updated"
    fi
    (cd "$dest" && apt-get "${opts[@]}" source --download-only "$package" && dpkg-source -x ./*.dsc src)
}

# Runs CTest in the current build folder with as many tests at a time as there are cores (or
# CTEST_PARALLEL_LEVEL). Tests that cannot share the machine say so in tests/CMakeLists.txt.
run_tests() {
    CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}" ctest --output-on-failure "$@"
}

# Prints the id of the editor's window on the current display once it shows, waiting up to ten seconds;
# prints nothing when it does not show. A script run by xvfb-run takes it along as `declare -f editor_window`.
editor_window() {
    local win=""
    for _ in $(seq 1 100); do
        win="$(xdotool search --onlyvisible --name "^ZentrolaPro X/XS Omro V" 2>/dev/null | head -n 1 || true)"
        [ -n "$win" ] && break
        sleep 0.1
    done
    echo "$win"
}

# Runs the editor APP under Xvfb (on DISPLAY when that is set, an X server with no window manager yet)
# with a window manager, saves a screenshot of its window, frame and title included, to FILE once the
# window has painted, and closes the editor again.
screenshot_editor() {
    local server=(xvfb-run -a -s "-screen 0 1280x1024x24")
    [ -z "${DISPLAY:-}" ] || server=()
    OMRO_SCREENSHOT_APP="$1" OMRO_SCREENSHOT_FILE="$2" "${server[@]}" bash -c "$(declare -f editor_window)"'
    set -e
    # The run has settings and a runtime folder (which keys the single-instance rule) of its own, so an
    # editor started elsewhere on this machine cannot take it over.
    session="$(mktemp -d)"
    mkdir -m 700 "$session/settings" "$session/runtime"
    # A window manager draws the native title bar, so that the screenshot shows the title.
    wm=""
    if command -v openbox >/dev/null; then
        openbox --sm-disable >/dev/null 2>&1 &
        wm=$!
        sleep 1
    fi
    # The pointer in the screen'"'"'s corner, off the window: over the picture it would raise a tooltip.
    xdotool mousemove 0 0 2>/dev/null || true
    OMRO_SETTINGS_FOLDER="$session/settings" XDG_RUNTIME_DIR="$session/runtime" "$OMRO_SCREENSHOT_APP" &
    pid=$!
    win="$(editor_window)"
    if [ -z "$win" ]; then
        echo "The editor window did not appear." >&2
        kill $pid 2>/dev/null || true
        [ -z "$wm" ] || kill $wm
        exit 1
    fi
    # Painted once two captures half a second apart show the same pixels, and more than a blank window
    # (ten seconds at most).
    previous="$session/previous.png"
    import -frame -window "$win" "$previous"
    for _ in $(seq 1 20); do
        sleep 0.5
        import -frame -window "$win" "$OMRO_SCREENSHOT_FILE"
        if compare -metric AE "$previous" "$OMRO_SCREENSHOT_FILE" null: 2>/dev/null \
           && [ "$(identify -format %k "$OMRO_SCREENSHOT_FILE")" -gt 100 ]; then
            break
        fi
        cp "$OMRO_SCREENSHOT_FILE" "$previous"
    done
    xdotool key --window "$win" Escape 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
    kill $pid 2>/dev/null || true
    [ -z "$wm" ] || kill $wm 2>/dev/null || true
    rm -rf "$session"
'
}
