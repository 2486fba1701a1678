#!/usr/bin/env bash
# The USB MIDI rig: Debian's own kernel in qemu, a USB MIDI gadget on its dummy USB controller with the
# simulated surface behind it (omro-usb-surface), enumerated by the kernel's USB MIDI driver as a surface
# plugged into a socket; the freshly built omro-cli and editor run against it in the guest, each case
# reporting pass or fail here.
#
#   tests/usb/run.sh [CASE...]      (scripts/test-usb.sh; no cases: all of them)
#
# The guest's root is this machine's / read-only with a writable overlay on tmpfs, so it runs the very
# programs built here; results come back through a second, writable share. Everything it fetches or
# makes is kept in build-usb/ (the kernel package only once).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"

USB_BUILD="$ROOT/build-usb"
# The whole boot, cases and all, is cut off after this many seconds.
USB_TIME_LIMIT="${USB_TIME_LIMIT:-900}"
# Software emulation spreads over this many cores; other builds may share the machine.
USB_CORES="${USB_CORES:-$(( $(nproc) < 4 ? $(nproc) : 4 ))}"

install_packages "${PACKAGES[@]}" "${USB_PACKAGES[@]}"

# The programs the guest runs, built here.
configure_build
if grep -qx 'BUILD_TESTING:BOOL=OFF' "$BUILD/CMakeCache.txt"; then
    cmake -S "$ROOT" -B "$BUILD" -DBUILD_TESTING=ON
fi
cmake --build "$BUILD" --parallel "$(nproc)" --target omro-cli omro_app omro-usb-surface omro-usb-editor-tests
# The Windows programs and the Wine prefix of the Wine cases.
"$ROOT/tests/usb/prepare-wine.sh"

# Debian's kernel, unpacked, with the module index of its own tree. The kernel that linux-image-amd64
# names today; a folder per version, so that a new one does not mix with the old.
mkdir -p "$USB_BUILD"
KERNEL_PACKAGE="$(apt-cache depends linux-image-amd64 | awk '/Depends: linux-image-[0-9]/ { print $2; exit }')"
[ -n "$KERNEL_PACKAGE" ] || { echo "test-usb: apt knows no linux-image-amd64 (apt-get update?)" >&2; exit 1; }
KERNEL_VERSION="${KERNEL_PACKAGE#linux-image-}"
KERNEL_TREE="$USB_BUILD/kernel-$KERNEL_VERSION"
if [ ! -f "$KERNEL_TREE/unpacked" ]; then
    rm -rf "$KERNEL_TREE" "$USB_BUILD/debs"
    mkdir -p "$USB_BUILD/debs" "$KERNEL_TREE"
    (cd "$USB_BUILD/debs" && apt-get -o APT::Sandbox::User=root download "$KERNEL_PACKAGE")
    dpkg -x "$USB_BUILD"/debs/"$KERNEL_PACKAGE"_*.deb "$KERNEL_TREE"
    depmod -b "$KERNEL_TREE" "$KERNEL_VERSION"
    rm -rf "$USB_BUILD/debs"
    touch "$KERNEL_TREE/unpacked"
fi
MODULES="$KERNEL_TREE/lib/modules/$KERNEL_VERSION"

# Omro Web's cases (web_cases.py): the page built into build-web/ (incrementally, as the programs above),
# Debian's chromium, and udev, which chromium's ALSA backend needs to see the surface's card and which this
# machine need not have: unpacked into build-usb/udev once, for the guest to put onto its overlay.
"$ROOT/scripts/build-web.sh" > "$USB_BUILD/build-web.log" 2>&1 \
    || { tail -n 30 "$USB_BUILD/build-web.log" >&2; echo "test-usb: the page's build failed (above; all of it in $USB_BUILD/build-web.log)" >&2; exit 1; }
install_packages chromium
if [ ! -f "$USB_BUILD/udev.unpacked" ]; then
    rm -rf "$USB_BUILD/udev" "$USB_BUILD/udev-debs" "$USB_BUILD/udev.unpacked"
    mkdir -p "$USB_BUILD/udev-debs" "$USB_BUILD/udev"
    (cd "$USB_BUILD/udev-debs" && apt-get -o APT::Sandbox::User=root download udev libudev1 libsystemd-shared)
    for deb in "$USB_BUILD"/udev-debs/*.deb; do dpkg -x "$deb" "$USB_BUILD/udev"; done
    rm -rf "$USB_BUILD/udev-debs"
    touch "$USB_BUILD/udev.unpacked"
fi

# The initramfs: busybox and the modules that reach the shared root (9p over virtio, overlay), each
# after what it depends on, as modules.dep orders them.
INITRAMFS="$USB_BUILD/initramfs-$KERNEL_VERSION.cpio.gz"
if [ ! -f "$INITRAMFS" ] || [ "$ROOT/tests/usb/initramfs-init" -nt "$INITRAMFS" ]; then
    staging="$(mktemp -d)"
    mkdir -p "$staging"/{bin,modules,proc,sys,dev,lower,upper,newroot}
    cp /bin/busybox "$staging/bin/busybox"
    cp "$ROOT/tests/usb/initramfs-init" "$staging/init"
    chmod 755 "$staging/init"
    declare -A taken=()
    add_module() {
        local path
        path="$(awk -v m="/$1.ko:" 'index($0, m) { sub(":.*", ""); print; exit }' "$MODULES/modules.dep")"
        [ -n "$path" ] || { echo "test-usb: no module $1 in $KERNEL_PACKAGE" >&2; exit 1; }
        [ -z "${taken[$path]:-}" ] || return 0
        local dep
        for dep in $(awk -v m="$path:" '$1 == m { $1 = ""; print }' "$MODULES/modules.dep"); do
            add_module "$(basename "$dep" .ko)"
        done
        taken[$path]=1
        cp "$MODULES/$path" "$staging/modules/"
        basename "$path" >> "$staging/modules/order"
    }
    for m in virtio_pci 9pnet_virtio 9p overlay; do add_module "$m"; done
    (cd "$staging" && find . | cpio --quiet -o -H newc | gzip -1) > "$INITRAMFS.part"
    mv "$INITRAMFS.part" "$INITRAMFS"
    rm -rf "$staging"
fi

RESULTS="$USB_BUILD/results"
rm -rf "$RESULTS"
mkdir -p "$RESULTS"
printf '%s\n' "$@" > "$RESULTS/cases-wanted"
SERIAL="$USB_BUILD/serial.log"

# Two boots, each on the emulated CPU its programs run soundly on: Wine's (wine_cases.py) on one with
# XSAVE (without it Wine's threads faulted and hung) and without SMAP (with it Wine's programs made the
# emulated kernel fault); the rest, chromium among them, on an older one (with newer instructions than a
# Nehalem's, XSAVE and AVX among them, chromium's pages stopped loading or answering now and then).
summary_lines() { if [ -f "$RESULTS/summary" ]; then wc -l < "$RESULTS/summary"; else echo 0; fi; }

boot() {
    local group="$1" cpu="$2" started before status=0
    echo "test-usb: booting $KERNEL_PACKAGE under qemu for the $group cases (software emulation, $cpu, $USB_CORES cores)"
    started=$(date +%s)
    before=$(summary_lines)
    timeout --kill-after=15 "$USB_TIME_LIMIT" qemu-system-x86_64 \
        -accel tcg -cpu "$cpu" -smp "$USB_CORES" -m 3G \
        -display none -monitor none -serial "file:$SERIAL.$group" -nic none -no-reboot \
        -kernel "$KERNEL_TREE/boot/vmlinuz-$KERNEL_VERSION" -initrd "$INITRAMFS" \
        -append "console=ttyS0 panic=-1 loglevel=4 omro.root=$ROOT omro.modules=$KERNEL_TREE/lib/modules omro.limit=$USB_TIME_LIMIT omro.group=$group" \
        -virtfs local,path=/,mount_tag=hostroot,security_model=none,readonly=on,multidevs=remap \
        -virtfs "local,path=$RESULTS,mount_tag=results,security_model=none" \
        || status=$?
    echo "test-usb: the guest ran $(( $(date +%s) - started )) s"
    if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
        echo "test-usb: the guest did not end within $USB_TIME_LIMIT s; its console is in $SERIAL.$group" >&2
    fi
    if [ "$(summary_lines)" -le "$before" ]; then
        echo "test-usb: the guest left no results; the end of its console ($SERIAL.$group):" >&2
        tail -n 40 "$SERIAL.$group" >&2
        exit 1
    fi
}

# The Wine cases are named wine-...: a boot whose group has none of the cases asked for is left out.
wine_asked=0 other_asked=0
for c in "$@"; do case "$c" in wine-*) wine_asked=1 ;; *) other_asked=1 ;; esac; done
[ $# -gt 0 ] && [ "$other_asked" -eq 0 ] || boot main Nehalem
[ $# -gt 0 ] && [ "$wine_asked" -eq 0 ] || boot wine max,-smap

cat "$RESULTS/summary"
[ -f "$RESULTS/figures" ] && cp "$RESULTS/figures" "$USB_BUILD/figures.txt" && cat "$USB_BUILD/figures.txt"
grep -q '^FAIL' "$RESULTS/summary" && exit 1
grep -q '^PASS' "$RESULTS/summary" || exit 1
exit 0
