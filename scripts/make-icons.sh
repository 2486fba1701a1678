#!/usr/bin/env bash
# Draws the application icon: packaging/icons/omro.svg for the scalable size and a PNG for each fixed size
# of the hicolor theme, rendered with ImageMagick from the same shapes. Run it again after changing them.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OUT="$ROOT/packaging/icons"
SIZES=(16 22 24 32 48 64 128 256)
# The sizes a browser asks of a page installed as an app (the web app manifest's icons); not installed on the desktop.
WEB_SIZES=(192 512)
mkdir -p "$OUT"

# The shapes on a 256 x 256 grid: a surface's dark body with three channel strips (a red button, a fader
# slot and its cap each) above the blue bar of the maker's word mark.
# kind x y width height corner-radius fill stroke stroke-width
SHAPES=(
    "rect 12 12 232 232 44 #2b2f38 #15171c 8"
)
for strip in "68 148" "128 92" "188 124"; do
    read -r cx cap <<<"$strip"
    SHAPES+=("rect $((cx - 18)) 36 36 18 5 #c0392b none 0")
    SHAPES+=("rect $((cx - 6)) 68 12 128 6 #111318 none 0")
    SHAPES+=("rect $((cx - 26)) $cap 52 26 6 #d0d4da none 0")
done
SHAPES+=("rect 40 208 176 14 7 #4455a8 none 0")

{
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">'
    for shape in "${SHAPES[@]}"; do
        read -r _ x y w h r fill stroke sw <<<"$shape"
        if [ "$stroke" = none ]; then
            echo "  <rect x=\"$x\" y=\"$y\" width=\"$w\" height=\"$h\" rx=\"$r\" fill=\"$fill\"/>"
        else
            echo "  <rect x=\"$x\" y=\"$y\" width=\"$w\" height=\"$h\" rx=\"$r\" fill=\"$fill\" stroke=\"$stroke\" stroke-width=\"$sw\"/>"
        fi
    done
    echo '</svg>'
} >"$OUT/omro.svg"

# The same shapes as ImageMagick drawing commands, drawn four times as large and scaled down to each size.
mvg="scale 4,4"
for shape in "${SHAPES[@]}"; do
    read -r _ x y w h r fill stroke sw <<<"$shape"
    mvg+=" fill '$fill' stroke '$stroke' stroke-width $sw roundrectangle $x,$y $((x + w)),$((y + h)) $r,$r"
done

large="$(mktemp --suffix=.png)"
trap 'rm -f "$large"' EXIT
convert -size 1024x1024 xc:none -draw "$mvg" "$large"

for size in "${SIZES[@]}" "${WEB_SIZES[@]}"; do
    convert "$large" -filter Lanczos -resize "${size}x${size}" -strip "PNG32:$OUT/omro-$size.png"
done

for size in "${SIZES[@]}" "${WEB_SIZES[@]}"; do identify -format '%f %wx%h\n' "$OUT/omro-$size.png"; done
