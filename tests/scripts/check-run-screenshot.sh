#!/usr/bin/env bash
# Checks the screenshot scripts/run.sh takes without a display (here on the X server of with-display.sh):
# the editor's whole window, painted, with no black area where a tooltip or an unpainted part was (text
# strokes are too thin to count).
# Usage: check-run-screenshot.sh OMRO_APP
set -uo pipefail

APP="$1"
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"
set +e

folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT
shot="$folder/omro-screenshot.png"

screenshot_editor "$APP" "$shot" >/dev/null 2>"$folder/errors" || { cat "$folder/errors" >&2; echo "FAILED: no screenshot" >&2; exit 1; }
[ -s "$shot" ] || { echo "FAILED: no screenshot" >&2; exit 1; }

size="$(identify -format '%wx%h' "$shot")"
width="${size%x*}"
height="${size#*x}"
[ "$width" -ge 1010 ] && [ "$height" -ge 670 ] || { echo "FAILED: the screenshot is $size, not the whole window" >&2; exit 1; }

# The black pixels that are left once every stroke up to two pixels wide is worn away.
black="$(convert "$shot" -fill white +opaque '#000000' -negate -morphology Erode Square:3 -format '%[fx:int(w*h*mean+0.5)]' info:)"
[ "$black" -eq 0 ] || { echo "FAILED: $black pixels of black areas in the screenshot (a tooltip, or a part not painted)" >&2; exit 1; }
echo "the screenshot is $size and painted"
