#!/usr/bin/env bash
# Draws the surface picture into OUT (a folder outside the checkout): omro-cli render of each mode's
# factory mapping for the X and the XS, with and without --names, and a screenshot of the editor window
# under Xvfb (editor.png). With REFERENCE, a folder an earlier run filled, it then compares every picture
# with its namesake there, so that a change to the layout code can show that nothing moved on screen.
# Uses the programs already built in build/.
#   scripts/surface-pictures.sh OUT [REFERENCE]
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
CLI="$BUILD/omro-cli"
APP="$BUILD/omro_app_artefacts/Release/omro"
OUT="${1:?usage: surface-pictures.sh OUT [REFERENCE]}"
REFERENCE="${2:-}"
mkdir -p "$OUT"

for mode in mcp logic hui user; do
    "$CLI" new --force --mode "$mode" "$OUT/$mode.omro" >/dev/null
    for product in X XS; do
        "$CLI" render "$OUT/$mode.omro" "$OUT/$mode-$product.png" --product "$product"
        "$CLI" render "$OUT/$mode.omro" "$OUT/$mode-$product-names.png" --product "$product" --names
    done
done

# The editor with its simulated surfaces, in settings and a runtime folder of its own, without a window
# manager so that no frame or title bar enters the picture.
export OMRO_PICTURE_APP="$APP" OMRO_PICTURE_FILE="$OUT/editor.png"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c "$(declare -f editor_window)"'
    set -e
    session="$(mktemp -d)"
    mkdir -m 700 "$session/settings" "$session/runtime"
    OMRO_SETTINGS_FOLDER="$session/settings" XDG_RUNTIME_DIR="$session/runtime" "$OMRO_PICTURE_APP" --simulate &
    pid=$!
    win="$(editor_window)"
    status=0
    if [ -n "$win" ]; then
        sleep 2
        import -window "$win" "$OMRO_PICTURE_FILE"
    else
        echo "The editor window did not appear." >&2
        status=1
    fi
    kill $pid 2>/dev/null || true
    wait $pid 2>/dev/null || true
    rm -rf "$session"
    exit $status
'

[ -n "$REFERENCE" ] || exit 0

differ=0
for picture in "$OUT"/*-X*.png; do
    name="$(basename "$picture")"
    if ! cmp -s "$picture" "$REFERENCE/$name"; then
        echo "differs: $name"
        differ=1
    fi
done
pixels="$(compare -metric AE "$OUT/editor.png" "$REFERENCE/editor.png" null: 2>&1 || true)"
echo "editor.png: $pixels pixels differ"
[ "$pixels" = "0" ] || differ=1
[ $differ -eq 0 ] && echo "Every picture is the same as in $REFERENCE."
exit $differ
