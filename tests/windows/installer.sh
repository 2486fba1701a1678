#!/usr/bin/env bash
# The installer installs silently under Wine into Program Files with its Start-menu entry, the .omro file
# type, the README and the licence, an uninstall entry that names its size, publisher and version, and,
# with /PATH, omro-cli on the system PATH; the installed omro-cli.exe prints the version and runs from the
# PATH. The silent uninstaller removes the whole folder, whatever was written into it, and the PATH entry,
# and keeps the settings unless asked. The zip carries the programs, the README and the licence.
source "$(dirname "$0")/common.sh"
SETUP="$WBUILD/Omro-2.31-setup.exe"
[ -f "$SETUP" ] || fail "no installer at $SETUP"

# An installation of its own: a prefix made for this check only.
export WINEPREFIX="$WORK/wine"
"$WINE_RUN" wineboot --init > /dev/null 2>&1
DRIVE_C="$WINEPREFIX/drive_c"
FOLDER="$DRIVE_C/Program Files/Vexlar/Omro"
LINK="$DRIVE_C/ProgramData/Microsoft/Windows/Start Menu/Programs/Omro.lnk"

registry() { "$WINE_RUN" reg query "$1" /ve 2>/dev/null | without_cr; }

ENVIRONMENT='HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment'
UNINSTALL='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Omro'
path_value() { "$WINE_RUN" reg query "$ENVIRONMENT" /v Path 2>/dev/null | without_cr | sed -n 's/^ *Path *REG_[A-Z_]* *//p'; }
PATH_BEFORE="$(path_value)"
[ -n "$PATH_BEFORE" ] || fail "no system PATH in the new prefix"

"$WINE_RUN" "$SETUP" /S /PATH
"$WINESERVER" -w 2>/dev/null || true
for _ in $(seq 300); do [ -f "$FOLDER/uninstall.exe" ] && break; sleep 0.2; done

for f in omro.exe omro-cli.exe uninstall.exe README.txt LICENSE.txt; do
    [ -f "$FOLDER/$f" ] || fail "$f was not installed: $(ls -R "$DRIVE_C/Program Files" | head -20)"
done
echo "ok: installed into Program Files"
[ -f "$LINK" ] || fail "no Start-menu entry: $(find "$DRIVE_C/ProgramData" -name '*.lnk' | head)"
echo "ok: Start-menu entry"
registry 'HKLM\Software\Classes\.omro' | grep -q 'Omro.Mapping' || fail ".omro is not registered"
registry 'HKLM\Software\Classes\Omro.Mapping\shell\open\command' | grep -qF 'omro.exe" "%1"' || fail ".omro does not open in the editor"
echo "ok: .omro opens in the editor"

version="$("$WINE_RUN" "$FOLDER/omro-cli.exe" --version | without_cr)"
[ "$version" = "$("$LINUX_CLI" --version)" ] || fail "installed omro-cli.exe --version printed '$version'"
echo "ok: installed omro-cli.exe --version prints '$version'"

entry="$("$WINE_RUN" reg query "$UNINSTALL" 2>/dev/null | without_cr)"
for value in 'DisplayVersion +REG_SZ +2\.31$' 'Publisher +REG_SZ +Vexlar$' 'EstimatedSize +REG_DWORD +0x[0-9a-f]+$'; do
    grep -Eq "$value" <<< "$entry" || fail "the uninstall entry lacks $value: $entry"
done
size=$(( $(sed -nE 's/.*EstimatedSize +REG_DWORD +(0x[0-9a-f]+)$/\1/p' <<< "$entry") ))
actual=$(( $(du -sk "$FOLDER" | cut -f1) ))
[ "$size" -gt $((actual / 2)) ] && [ "$size" -lt $((actual * 2)) ] || fail "the entry gives $size KB, the folder holds $actual KB"
echo "ok: the uninstall entry names the version, the publisher and the size ($size KB)"

[ "$(path_value)" = "$PATH_BEFORE;C:\Program Files\Vexlar\Omro" ] || fail "/PATH left the PATH as: $(path_value)"
version="$("$WINE_RUN" cmd /c "omro-cli --version" < /dev/null | without_cr)"
[ "$version" = "$("$LINUX_CLI" --version)" ] || fail "omro-cli from the PATH printed '$version'"
echo "ok: /PATH puts omro-cli on the system PATH"

# What the programs write beside themselves (earlier editors put a "~" folder there) goes with the folder;
# the settings stay, as a silent uninstall keeps them.
mkdir -p "$FOLDER/~/.config/Vexlar/ZentrolaProX"
echo 'C:\' > "$FOLDER/~/.config/Vexlar/ZentrolaProX/mapping-folder"
SETTINGS="$DRIVE_C/ProgramData/Vexlar/ZentrolaProX/ZentrolaProX.conf"
mkdir -p "$(dirname "$SETTINGS")"
echo settings > "$SETTINGS"

# The uninstaller copies itself away and runs from there; wait until the folder is gone.
"$WINE_RUN" "$FOLDER/uninstall.exe" /S
for _ in $(seq 300); do [ ! -e "$FOLDER" ] && break; sleep 0.2; done
[ ! -e "$FOLDER" ] || fail "the uninstaller left: $(ls -R "$FOLDER")"
[ ! -e "$DRIVE_C/Program Files/Vexlar" ] || fail "the uninstaller left the Vexlar folder"
[ ! -e "$LINK" ] || fail "the uninstaller left the Start-menu entry"
! registry 'HKLM\Software\Classes\.omro' | grep -q 'Omro.Mapping' || fail "the uninstaller left the .omro file type"
! "$WINE_RUN" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Omro' > /dev/null 2>&1 \
    || fail "the uninstaller left its registry entry"
[ "$(path_value)" = "$PATH_BEFORE" ] || fail "the uninstaller left the PATH as: $(path_value)"
[ -f "$SETTINGS" ] || fail "the silent uninstaller removed the settings"
echo "ok: the uninstaller removed what was installed and what was written there, and the PATH entry; the settings stay"

ZIP="$WBUILD/Omro-2.31-windows.zip"
[ "$(unzip -Z1 "$ZIP" | sort | tr '\n' ' ')" = "LICENSE.txt README.txt omro-cli.exe omro.exe " ] \
    || fail "the zip holds: $(unzip -Z1 "$ZIP" | tr '\n' ' ')"
unzip -p "$ZIP" LICENSE.txt | grep -q "GNU GENERAL PUBLIC LICENSE" || fail "the zip's licence is not the GPL"
echo "ok: the zip carries the programs, the README and the licence"
