#!/usr/bin/env bash
# Installs a build into a scratch folder (DESTDIR) and checks what lands there: every file of the desktop
# integration and nothing else, each checked with the validator the desktop itself would use.
# Usage: check-install.sh BUILD_FOLDER
set -uo pipefail

BUILD="$1"
ID=com.example.omro
MIME_TYPE=application/x-omro+xml
SIZES=(16 22 24 32 48 64 128 256)

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

if ! DESTDIR="$scratch/dest" cmake --install "$BUILD" >"$scratch/install.log" 2>&1; then
    cat "$scratch/install.log" >&2
    echo "FAILED: cmake --install" >&2
    exit 1
fi

prefix="$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$BUILD/CMakeCache.txt")"
root="$scratch/dest$prefix"

expected=(
    bin/omro
    bin/omro-cli
    share/applications/$ID.desktop
    share/mime/packages/$ID.xml
    share/metainfo/$ID.metainfo.xml
    share/icons/hicolor/scalable/apps/$ID.svg
    share/man/man1/omro.1.gz
    share/man/man1/omro-cli.1.gz
    share/bash-completion/completions/omro-cli
    share/doc/omro/copyright
)
for size in "${SIZES[@]}"; do expected+=("share/icons/hicolor/${size}x${size}/apps/$ID.png"); done

# Every file, and nothing beside them (the whole install is under the prefix).
installed="$(cd "$scratch/dest" && find . ! -type d | sed "s|^\./|/|; s|^$prefix/||" | sort)"
missing="$(comm -23 <(printf '%s\n' "${expected[@]}" | sort) <(echo "$installed"))"
extra="$(comm -13 <(printf '%s\n' "${expected[@]}" | sort) <(echo "$installed"))"
[ -z "$missing" ] || fail "not installed: $missing"
[ -z "$extra" ] || fail "installed, but not part of the desktop integration: $extra"

for program in omro omro-cli; do
    [ -x "$root/bin/$program" ] || fail "bin/$program is not executable"
done
"$root/bin/omro-cli" --help >/dev/null || fail "the installed omro-cli does not run"

# Desktop entry: valid, starts the editor with the file, offers it for mapping files.
desktop="$root/share/applications/$ID.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate $ID.desktop"
grep -qx 'Exec=omro %f' "$desktop" || fail "the desktop entry does not start 'omro %f'"
grep -qx "Icon=$ID" "$desktop" || fail "the desktop entry's icon is not $ID"
grep -qx "MimeType=$MIME_TYPE;" "$desktop" || fail "the desktop entry does not name $MIME_TYPE"
grep -q '^Categories=.*Audio;.*Midi;' "$desktop" || fail "the desktop entry is not in the audio and MIDI categories"

# AppStream metainfo: valid even by the pedantic rules, launches the installed desktop entry.
metainfo="$root/share/metainfo/$ID.metainfo.xml"
appstreamcli validate --no-net --pedantic "$metainfo" >"$scratch/appstream.log" 2>&1 \
    || { cat "$scratch/appstream.log" >&2; fail "appstreamcli validate $ID.metainfo.xml"; }
grep -q "<launchable type=\"desktop-id\">$ID.desktop</launchable>" "$metainfo" || fail "metainfo launches another desktop entry"
grep -q '<release version="2.31"' "$metainfo" || fail "metainfo has no release 2.31"
grep -q '<screenshot type="default">' "$metainfo" || fail "metainfo has no screenshot"

# File type: well-formed, and what the MIME database makes of it: the glob and the root element.
mimeXml="$root/share/mime/packages/$ID.xml"
xmllint --noout "$mimeXml" || fail "xmllint $ID.xml"
mkdir -p "$scratch/mime/packages"
cp "$mimeXml" "$scratch/mime/packages/"
XDG_DATA_HOME="$scratch" update-mime-database "$scratch/mime" >"$scratch/mime.log" 2>&1 || { cat "$scratch/mime.log" >&2; fail "update-mime-database"; }
[ ! -s "$scratch/mime.log" ] || { cat "$scratch/mime.log" >&2; fail "update-mime-database complained"; }
grep -qx "50:$MIME_TYPE:\*\.omro" "$scratch/mime/globs2" 2>/dev/null || fail "no glob *.omro for $MIME_TYPE"
grep -qx " map $MIME_TYPE" "$scratch/mime/XMLnamespaces" 2>/dev/null || fail "no root element map for $MIME_TYPE"
grep -qx "$MIME_TYPE application/xml" "$scratch/mime/subclasses" 2>/dev/null || fail "$MIME_TYPE is no kind of XML"

# Icons: each PNG of its size, the scalable one well-formed SVG.
for size in "${SIZES[@]}"; do
    icon="$root/share/icons/hicolor/${size}x${size}/apps/$ID.png"
    [ -f "$icon" ] || continue
    actual="$(identify -format '%m %wx%h' "$icon" 2>/dev/null)"
    [ "$actual" = "PNG ${size}x${size}" ] || fail "icon ${size}x${size} is $actual"
done
xmllint --noout "$root/share/icons/hicolor/scalable/apps/$ID.svg" || fail "xmllint $ID.svg"

# Manual pages: rendered without a warning.
for page in omro.1.gz omro-cli.1.gz; do
    warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/share/man/man1/$page" 2>&1 >/dev/null)"
    status=$?
    [ $status -eq 0 ] && [ -z "$warnings" ] || fail "man -l $page: $warnings"
done

bash -n "$root/share/bash-completion/completions/omro-cli" || fail "the bash completion is no valid bash"

if [ $failures -gt 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "Installed ${#expected[@]} files into DESTDIR; every check passed."
