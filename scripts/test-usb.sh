#!/usr/bin/env bash
# The USB MIDI rig (tests/usb/run.sh): omro-cli and the editor against a USB MIDI surface through a real
# kernel's USB MIDI driver, in qemu. Arguments: the cases to run (all when none).
exec "$(dirname "$0")/../tests/usb/run.sh" "$@"
