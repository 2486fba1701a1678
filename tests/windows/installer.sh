#!/usr/bin/env bash
# The installer installs silently under Wine into Program Files with its Start-menu entry and the .omro
# file type; the installed omro-cli.exe prints the version; the silent uninstaller removes all of it.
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

"$WINE_RUN" "$SETUP" /S
"$WINESERVER" -w 2>/dev/null || true
for _ in $(seq 300); do [ -f "$FOLDER/uninstall.exe" ] && break; sleep 0.2; done

for f in omro.exe omro-cli.exe uninstall.exe; do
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

# The uninstaller copies itself away and runs from there; wait until the folder is gone.
"$WINE_RUN" "$FOLDER/uninstall.exe" /S
for _ in $(seq 300); do [ ! -e "$FOLDER" ] && break; sleep 0.2; done
[ ! -e "$FOLDER" ] || fail "the uninstaller left: $(ls -R "$FOLDER")"
[ ! -e "$DRIVE_C/Program Files/Vexlar" ] || fail "the uninstaller left the Vexlar folder"
[ ! -e "$LINK" ] || fail "the uninstaller left the Start-menu entry"
! registry 'HKLM\Software\Classes\.omro' | grep -q 'Omro.Mapping' || fail "the uninstaller left the .omro file type"
! "$WINE_RUN" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Omro' > /dev/null 2>&1 \
    || fail "the uninstaller left its registry entry"
echo "ok: the uninstaller removed what was installed"
