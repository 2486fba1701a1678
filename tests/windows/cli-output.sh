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
