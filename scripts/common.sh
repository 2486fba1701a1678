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

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        grep -q "install ok installed" <<< "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        as_root apt-get update
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
    fi
}

build_all() {
    if [ ! -f "$BUILD/CMakeCache.txt" ]; then
        cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release
    fi
    cmake --build "$BUILD" --parallel "$(nproc)"
}
