#!/usr/bin/env bash
# Draws the editor's embedded pictures into resources/ with ImageMagick: the maker's word mark (175 x 51)
# and top views of the ZentrolaPro X and XS (392 x 84 each). Run it again after changing a drawing.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OUT="$ROOT/resources"
FONT="DejaVu-Sans-Bold"
mkdir -p "$OUT"

# Word mark: dark letters with a blue bar beneath, on a transparent ground.
convert -size 175x51 xc:none \
    -fill '#1d2330' -font "$FONT" -pointsize 34 -gravity north -annotate +0+1 'VEXLAR' \
    -fill '#4455a8' -draw 'rectangle 18,43 157,47' \
    -strip "$OUT/logo.png"

# Drawing commands for one channel strip whose left edge is at x.
strip() {
    local x=$1
    local cx=$((x + 8))
    echo "fill '#9aa0aa' circle $cx,14 $((cx + 5)),14"
    echo "fill '#c0392b' rectangle $((x + 3)),24 $((x + 13)),28"
    for y in 31 38 45; do echo "fill '#5a606c' rectangle $((x + 3)),$y $((x + 13)),$((y + 4))"; done
    echo "fill '#111318' rectangle $((x + 7)),53 $((x + 9)),77"
    echo "fill '#d0d4da' rectangle $((x + 3)),62 $((x + 13)),67"
}

# The channel strips and user switches, shared by both models; the body starts at x 4.
mixer_drawing() {
    echo "fill '#2b2f38' stroke '#15171c' stroke-width 2 roundrectangle 4,3 $1,80 8,8 stroke none"
    for n in 0 1 2 3 4 5 6 7; do strip $((14 + 20 * n)); done
    echo "fill '#5a606c' rectangle 46,72 56,76 rectangle 106,72 116,76"
}

x_drawing() {
    mixer_drawing 387
    # Master fader, function grid, transport row and jog wheel of the X.
    echo "fill '#111318' rectangle 183,53 185,77 fill '#d0d4da' rectangle 178,62 190,67"
    for row in 0 1 2 3 4; do
        for col in 0 1 2 3 4 5; do
            local x=$((204 + 16 * col)) y=$((10 + 9 * row))
            echo "fill '#5a606c' rectangle $x,$y $((x + 11)),$((y + 5))"
        done
    done
    for col in 0 1 2 3 4 5; do
        local x=$((204 + 16 * col))
        echo "fill '#3f8f5a' rectangle $x,58 $((x + 11)),64"
    done
    echo "fill '#1a1c22' stroke '#9aa0aa' stroke-width 2 circle 350,42 350,66 stroke none"
    echo "fill '#5a606c' circle 340,34 343,34"
}

xs_drawing() {
    mixer_drawing 178
}

convert -size 392x84 xc:none -draw "$(x_drawing)" -strip "$OUT/zentrolaProX.png"
convert -size 392x84 xc:none -draw "$(xs_drawing)" -strip "$OUT/zentrolaProXS.png"

for f in logo zentrolaProX zentrolaProXS; do identify -format '%f %wx%h\n' "$OUT/$f.png"; done
