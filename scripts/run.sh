#!/usr/bin/env bash
# Builds the editor and omro-cli (nothing else, so that the window comes up soon) and starts the editor.
# Without a display it runs the editor under Xvfb, saves a screenshot of its window to
# build/omro-screenshot.png and closes it again.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
if [ -n "${DISPLAY:-}" ]; then
    install_packages "${RUN_PACKAGES[@]}"
else
    install_packages "${RUN_PACKAGES[@]}" "${HEADLESS_PACKAGES[@]}"
fi
build_programs

APP="$BUILD/omro_app_artefacts/Release/omro"
[ -x "$APP" ] || APP="$(find "$BUILD/omro_app_artefacts" -type f -name omro -perm -u+x -print -quit)"

if [ -n "${DISPLAY:-}" ]; then
    exec "$APP" "$@"
fi

SHOT="$BUILD/omro-screenshot.png"
export OMRO_SCREENSHOT_APP="$APP" OMRO_SCREENSHOT_FILE="$SHOT"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c "$(declare -f editor_window)"'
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
    OMRO_SETTINGS_FOLDER="$session/settings" XDG_RUNTIME_DIR="$session/runtime" "$OMRO_SCREENSHOT_APP" &
    pid=$!
    win="$(editor_window)"
    if [ -z "$win" ]; then
        echo "The editor window did not appear." >&2
        kill $pid 2>/dev/null || true
        [ -z "$wm" ] || kill $wm
        exit 1
    fi
    sleep 1
    import -frame -window "$win" "$OMRO_SCREENSHOT_FILE"
    xdotool key --window "$win" Escape 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
    kill $pid 2>/dev/null || true
    [ -z "$wm" ] || kill $wm 2>/dev/null || true
    rm -rf "$session"
'
echo "No display: the editor ran under Xvfb. Its window is in $SHOT"
