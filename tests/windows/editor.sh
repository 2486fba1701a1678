#!/usr/bin/env bash
# The editor under Wine, on an Xvfb server of its own with openbox, as a user's desktop has it:
# `omro.exe --simulate --midi-log FILE` comes up at its size and fully painted, repaints a button the
# pointer moves onto (the repaint timer Wine needs), and Connect and Send Data to the simulated ZentrolaPro X
# write the same OUT lines as the Linux `omro-cli dump`.
source "$(dirname "$0")/common.sh"
TITLE="ZentrolaPro X/XS Omro V2.31 (simulated devices)"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$WORK/display" 2> /dev/null &
XVFB=$!
for _ in $(seq 300); do [ -s "$WORK/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$WORK/display")"
openbox --sm-disable > /dev/null 2>&1 &
OPENBOX=$!
# A Wine prefix of this test's own: the first window of a prefix starts Wine's desktop process on the
# display of the program that made it, and in the prefix the other tests share that is no display at all.
if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
    cp -a "$WINEPREFIX" "$WORK/wine"
fi
export WINEPREFIX="$WORK/wine"
trap 'kill $EDITOR $OPENBOX $XVFB 2> /dev/null || true; WINEPREFIX="$WORK/wine" "$WINESERVER" -k 2> /dev/null || true; rm -rf "$WORK"' EXIT

# Wine's start-up time varies a lot on a busy machine: every wait is generous and ends as soon as it can.
# The condition is a command line, evaluated afresh on each try.
wait_for() { local what="$1" tries="$2" condition="$3"; for _ in $(seq "$tries"); do eval "$condition" && return 0; sleep 0.2; done; fail "$what"; }
find_window() { xdotool search --onlyvisible --name "^$(printf '%s' "$1" | sed 's/[][\/.^$*+?(){}|]/\\&/g')\$" 2> /dev/null | head -1; }
geometry() { xwininfo -id "$1" | awk -v k="$2" -F: '$1 ~ k { gsub(/ /, "", $2); print $2 }'; }
colours() { import -window "$1" ${2:+-crop "$2"} -format %k info: 2> /dev/null || echo 0; }
click_at() { # window, x, y in its content
    local x0 y0; x0=$(geometry "$1" "Absolute upper-left X"); y0=$(geometry "$1" "Absolute upper-left Y")
    xdotool windowactivate --sync "$1" 2> /dev/null || true
    xdotool mousemove $((x0 + $2 - 5)) $((y0 + $3 - 5)) sleep 0.1 mousemove $((x0 + $2)) $((y0 + $3)) sleep 0.1 click 1
}

LOG="$WORK/midi.log"
"$WINE_RUN" "$WBUILD/omro.exe" --simulate --midi-log "$(winpath "$LOG")" > "$WORK/editor.out" 2>&1 &
EDITOR=$!

wait_for "no window titled '$TITLE'; the editor wrote: $(head -c 2000 "$WORK/editor.out")" 900 'test -n "$(find_window "$TITLE")"'
WINDOW=$(find_window "$TITLE")
wait_for "the window is not 1010 x 670: $(xwininfo -id "$WINDOW" | grep -E 'Width|Height' | tr '\n' ' ')" 150 \
    'test "$(geometry "$WINDOW" Width)x$(geometry "$WINDOW" Height)" = 1010x670'
echo "ok: the window is 1010 x 670"

# Painted all over: the first paint and the picture of the surface, in each quarter of the window.
wait_for "the window was never painted" 300 'test "$(colours "$WINDOW")" -gt 16'
for quarter in 505x335+0+0 505x335+505+0 505x335+0+335 505x335+505+335; do
    wait_for "the window's quarter $quarter is not painted" 100 'test "$(colours "$WINDOW" "$quarter")" -gt 4'
done
import -window "$WINDOW" "$WORK/start.png"
echo "ok: the window is painted ($(colours "$WINDOW") colours)"

# The pointer on "Send Data" highlights it: a repaint after the first paint.
ROW_Y=$((670 - 33 + 11))
SEND_X=$((343 + 106 + 47))
button() { import -window "$WINDOW" -crop 80x20+$((SEND_X - 40))+$((ROW_Y - 10)) -depth 8 rgb:- 2> /dev/null | md5sum; }
xdotool mousemove $(( $(geometry "$WINDOW" "Absolute upper-left X") + 5 )) $(( $(geometry "$WINDOW" "Absolute upper-left Y") + 5 ))
sleep 1
AWAY=$(button)
xdotool mousemove $(( $(geometry "$WINDOW" "Absolute upper-left X") + SEND_X )) $(( $(geometry "$WINDOW" "Absolute upper-left Y") + ROW_Y ))
wait_for "the button under the pointer was not repainted" 100 'test "$(button)" != "$AWAY"'
echo "ok: the button under the pointer is repainted"

# Connect: the device chooser; the simulated ZentrolaPro X comes first and is selected, "Connect" sits
# left of "Cancel". Then Send Data, which ends in the "Send Mapping" box.
click_at "$WINDOW" $((343 + 47)) "$ROW_Y"
wait_for "no device chooser" 300 'test -n "$(find_window "Select your device")"'
CHOOSER=$(find_window "Select your device")
sleep 1
click_at "$CHOOSER" $(( $(geometry "$CHOOSER" Width) - 160 )) $(( $(geometry "$CHOOSER" Height) - 25 ))
wait_for "the device chooser stayed open" 300 'test -z "$(find_window "Select your device")"'

click_at "$WINDOW" "$SEND_X" "$ROW_Y"
wait_for "no 'Send Mapping' box" 600 'test -n "$(find_window "Send Mapping")"'

"$LINUX_CLI" dump --mode mackie > "$WORK/expected"
[ "$(wc -l < "$WORK/expected")" -eq 262 ] || fail "omro-cli dump printed $(wc -l < "$WORK/expected") lines"
without_cr < "$LOG" | sed -n 's/^OUT //p' > "$WORK/sent"
diff -u "$WORK/expected" "$WORK/sent" > "$WORK/diff" || fail "the editor sent other messages: $(head -20 "$WORK/diff")"
echo "ok: Connect and Send Data sent the 262 messages of omro-cli dump"

# The main window repainted what the closed chooser had covered.
import -window "$WINDOW" "$WORK/after.png"
[ "$(colours "$WINDOW")" -gt 16 ] || fail "the window lost its picture"

BOX=$(find_window "Send Mapping")
xdotool windowactivate --sync "$BOX" 2> /dev/null || true
xdotool key Return
wait_for "the 'Send Mapping' box stayed open" 300 'test -z "$(find_window "Send Mapping")"'
xdotool windowactivate --sync "$WINDOW" 2> /dev/null || true
xdotool key Escape
wait_for "the editor did not quit on Escape" 300 'bash -c "! kill -0 $EDITOR 2> /dev/null"'
echo "ok: the editor quit on Escape"

# The folder last used, as a user meets it: the editor opened from a folder of mapping files with one of
# them (as Explorer starts it), a copy saved elsewhere. The folder is kept in the user's application data,
# never under the working folder (a "~" folder there was the fault), and the next start's Save File opens
# there. The chooser is Wine's own dialog: the name typed goes into its file-name box.
MAPS="$WORK/Mappings"
ELSEWHERE="$WORK/Elsewhere"
mkdir -p "$MAPS" "$ELSEWHERE"
"$LINUX_CLI" new --mode logic "$MAPS/mine.omro" > /dev/null
SAVE_X=$((343 + 3 * 106 + 47))

start_editor() { # working folder, arguments
    local folder="$1"; shift
    (cd "$folder" && exec "$WINE_RUN" "$WBUILD/omro.exe" "$@") > "$WORK/editor.out" 2>&1 &
    EDITOR=$!
    wait_for "no window titled '$TITLE'; the editor wrote: $(head -c 2000 "$WORK/editor.out")" 900 'test -n "$(find_window "$TITLE")"'
    WINDOW=$(find_window "$TITLE")
    wait_for "the window was never painted" 300 'test "$(colours "$WINDOW")" -gt 16'
}
save_as() { # what to type into the chooser's name box
    click_at "$WINDOW" "$SAVE_X" "$ROW_Y"
    wait_for "no 'Save Mapping' chooser" 300 'test -n "$(find_window "Save Mapping")"'
    local chooser; chooser=$(find_window "Save Mapping")
    sleep 1
    xdotool windowactivate --sync "$chooser" 2> /dev/null || true
    # The name box holds the proposed file; Wine's dialog does not select it, so the user replaces it.
    xdotool key End shift+Home
    xdotool type --delay 20 "$1"
    xdotool key Return
    wait_for "the 'Save Mapping' chooser stayed open" 300 'test -z "$(find_window "Save Mapping")"'
}
quit_editor() {
    xdotool windowactivate --sync "$WINDOW" 2> /dev/null || true
    xdotool key Escape
    wait_for "the editor did not quit on Escape" 300 'bash -c "! kill -0 $EDITOR 2> /dev/null"'
    "$WINESERVER" -w 2> /dev/null || true
}

start_editor "$MAPS" --simulate "$(winpath "$MAPS/mine.omro")"
save_as "$(winpath "$ELSEWHERE/copy.omro")"
wait_for "the copy was not saved" 100 'test -f "$ELSEWHERE/copy.omro"'
grep -q 'mode="logic"' "$ELSEWHERE/copy.omro" || fail "the copy is not the Logic map that was opened"
quit_editor
echo "ok: opened a mapping file from its folder and saved a copy elsewhere"

STORE="$(find "$WINEPREFIX/drive_c/users" -path '*/AppData/Roaming/Vexlar/ZentrolaProX/mapping-folder' | head -1)"
[ -n "$STORE" ] || fail "no mapping-folder under the user's application data: $(find "$WINEPREFIX/drive_c/users" -name mapping-folder)"
[ "$(without_cr < "$STORE")" = "$(winpath "$ELSEWHERE")" ] || fail "the store holds '$(cat "$STORE")'"
echo "ok: the folder last used is kept in ${STORE#"$WINEPREFIX/"}"

start_editor "$MAPS" --simulate
save_as "second.omro"
wait_for "Save File did not start in the folder last used: $(ls "$MAPS" "$ELSEWHERE")" 100 'test -f "$ELSEWHERE/second.omro"'
quit_editor
echo "ok: the next start's Save File opens in the folder last used"

# Installed, started from the installed folder as the Start-menu entry starts it, a map saved: the silent
# uninstaller leaves no installation folder behind.
INSTALLED="$WINEPREFIX/drive_c/Program Files/Vexlar/Omro"
"$WINE_RUN" "$WBUILD/Omro-2.31-setup.exe" /S
"$WINESERVER" -w 2> /dev/null || true
wait_for "the installer installed nothing" 300 'test -f "$INSTALLED/uninstall.exe"'
start_editor "$INSTALLED" --simulate
save_as "installed.omro"
wait_for "Save File did not start in the folder last used" 100 'test -f "$ELSEWHERE/installed.omro"'
quit_editor
"$WINE_RUN" "$INSTALLED/uninstall.exe" /S
wait_for "the uninstaller left the installation folder" 300 'test ! -e "$INSTALLED"'
echo "ok: installed, started from its folder, saved, uninstalled: the installation folder is gone"

LITTER="$(find "$WINEPREFIX" "$MAPS" "$ELSEWHERE" -name '~' 2> /dev/null | head -5)"
[ -z "$LITTER" ] || fail "the editor made '~' folders: $LITTER"
echo "ok: no '~' folder under the prefix or the working folder"
