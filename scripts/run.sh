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
screenshot_editor "$APP" "$SHOT"
echo "No display: the editor ran under Xvfb. Its window is in $SHOT"
