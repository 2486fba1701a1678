#!/usr/bin/env bash
# omro-cli.exe prints what the Linux omro-cli prints for dump, show and upgrade --virtual: the same bytes,
# line ends included (LF, and CR LF inside JSON as JUCE writes it on every system).
source "$(dirname "$0")/common.sh"
CLI="$WBUILD/omro-cli.exe"

# The same command on both; file arguments are given to the Windows program as Windows paths.
compare() {
    local name="$1"; shift
    local windowsArgs=() a
    for a in "$@"; do [[ "$a" == /* ]] && windowsArgs+=("$(winpath "$a")") || windowsArgs+=("$a"); done
    "$LINUX_CLI" "$@" > "$WORK/$name.linux" 2> "$WORK/$name.linux.err" || echo "exit $?" >> "$WORK/$name.linux"
    "$WINE_RUN" "$CLI" "${windowsArgs[@]}" > "$WORK/$name.windows.raw" 2> "$WORK/$name.windows.err" || echo "exit $?" >> "$WORK/$name.windows.raw"
    # A file name the Windows program prints is its Windows path of the same file.
    python3 -c 'import re, sys; w = sys.argv[1]; sys.stdout.write(re.sub(re.escape("Z:" + w.replace("/", "\\")) + r"[^\s\"]*", lambda m: m.group(0)[2:].replace("\\", "/"), sys.stdin.read()))' "$WORK" \
        < "$WORK/$name.windows.raw" > "$WORK/$name.windows"
    diff -u "$WORK/$name.linux" "$WORK/$name.windows" || fail "$name differs"
    [ "$(wc -l < "$WORK/$name.linux")" -gt 0 ] || fail "$name printed nothing"
    echo "ok: $name ($(wc -l < "$WORK/$name.linux") lines)"
}

# A mapping file both programs read from the same place, written by the Linux program.
"$LINUX_CLI" new --mode user "$WORK/user.omro" > /dev/null
compare dump-mcp dump --mode mackie
compare dump-file dump "$WORK/user.omro"
compare show show "$WORK/user.omro"
compare show-json show "$WORK/user.omro" --json

# No line feed was turned into CR LF on the way out.
! grep -q $'\r$' "$WORK/dump-mcp.windows.raw" || fail "omro-cli.exe wrote CR LF where the Linux program writes LF"

# A whole upgrade of a simulated ZentrolaPro X; the file name fits the product.
head -c 20000 /dev/urandom > "$WORK/zentrola_pro_x_test.bin"
compare upgrade upgrade --virtual --port "Zentrola Pro X" --yes --file "$WORK/zentrola_pro_x_test.bin"

# A folder named with accents: redirected to a file, the same UTF-8 bytes as on Linux.
ACCENTS="$WORK/Mappings nö"
mkdir -p "$ACCENTS"
cp "$WORK/user.omro" "$ACCENTS/user.omro"
compare show-accents show "$ACCENTS/user.omro"

# In a console (Wine's, on a terminal of its own) the accents of a path omro-cli prints read rightly:
# bytes of UTF-8 would show in the console's OEM code page ("n├╢"), or broken up where they are written a
# byte at a time. The terminal is a pseudo-terminal that script(1) records, with its control sequences
# (cursor, erasing) dropped; Wine turns the console's text into UTF-8 for it.
in_console() {
    { LANG=C.UTF-8 script -qec "$(printf '%q ' "$WINE_RUN" "$@")" /dev/null < /dev/null || true; } \
        | sed -E 's/\x1b\[[0-9;?]*[A-Za-z]//g' | without_cr
}
console="$(in_console "$CLI" show "$(winpath "$ACCENTS/missing.omro")")"
grep -qF "nö" <<< "$console" || fail "in a console omro-cli.exe printed: $console"
echo "ok: the accents read rightly in a console"

# The editor's --version reaches the console of the cmd it was started from, before cmd goes on.
console="$(in_console cmd /c "$(winpath "$WBUILD/omro.exe") --version & echo next")"
grep -q "2\.31.*next" <<< "$(tr '\n' ' ' <<< "$console")" || fail "omro.exe --version in cmd printed: $console"
echo "ok: omro.exe --version prints into cmd's console before cmd goes on"

# The help names the MIDI system of Windows.
"$WINE_RUN" "$CLI" --help > "$WORK/help" 2>&1
grep -q "WinMM" "$WORK/help" && ! grep -q "ALSA" "$WORK/help" || fail "the help does not name WinMM: $(tail -3 "$WORK/help")"
echo "ok: the help names WinMM"

# A name Windows keeps for a device is refused as such, whatever its case and extension.
for name in CON.omro nul.omro "com1 .omro"; do
    status=0
    (cd "$WORK" && "$WINE_RUN" "$CLI" new --mode mackie "$name") > "$WORK/reserved.out" 2> "$WORK/reserved.err" || status=$?
    [ "$status" -eq 1 ] && grep -q "keeps for a device" "$WORK/reserved.err" \
        || fail "new $name: exit $status, $(cat "$WORK/reserved.err")"
done
echo "ok: new refuses CON.omro and the other device names"
