#!/usr/bin/env bash
# What the far side of a USB cable measures of Omro's transfers and upgrades, through a real kernel's USB
# MIDI driver (the USB rig, tests/usb): each transfer's arrival gaps (minimum, median, how many under
# 2 ms) and its length against the 520 ms of its pauses; each upgrade's time from the request to the
# device's re-enumeration and to the first frame, and the upload's length.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/test-usb.sh" x-ports-identify-and-sends xs-ports-identify-and-sends \
    x-upgrade-through-the-re-enumeration xs-upgrade-through-the-re-enumeration > /dev/null
cat "$ROOT/build-usb/figures.txt"
