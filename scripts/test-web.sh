#!/usr/bin/env bash
# The node build of omro-cli (build-web/omro-cli.js) against the Linux one (build/omro-cli), over a table of
# commands and files: each case runs in a folder of its own for each program, from the same files, and
# must give the same stdout, stderr and exit status, and leave the same files byte for byte; then the node
# tests of the page's core module (tests/web/core.test.mjs), also against the Linux omro-cli. Builds what is
# missing first (scripts/build-web.sh, and the Linux programs). Last, the page in chromium (web/tests).
source "$(dirname "$0")/common.sh"

WEB="$ROOT/build-web"
[ -f "$WEB/omro-cli.js" ] && [ -f "$WEB/site/omro-core.js" ] && [ -f "$WEB/test/omro-simulated-bootloader.mjs" ] \
    && [ -f "$WEB/site/omro.js" ] && [ -f "$WEB/site/sw.js" ] && [ -f "$WEB/worker/service-worker.js" ] \
    || "$ROOT/scripts/build-web.sh"
[ -x "$BUILD/omro-cli" ] || { install_packages "${RUN_PACKAGES[@]}"; build_programs; }
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
FILES="$WORK/files"
mkdir -p "$FILES"

# The files the cases read: the fuzzer's crafted and broken mapping files, each mode's factory map written
# by the Linux program, a control changed in a User Defined map, a truncated and an empty file, images.
cp "$ROOT"/fuzz/corpus/mapping-file/*.omro "$FILES/"
for mode in mackie logic pro-tools user-defined; do
    "$BUILD/omro-cli" new --mode "$mode" --force "$FILES/$mode.omro" > /dev/null
done
cp "$FILES/user-defined.omro" "$FILES/changed.omro"
"$BUILD/omro-cli" set "$FILES/changed.omro" 12 --type cc --chan 5 --value 64 > /dev/null
head -c 200 "$FILES/mackie.omro" > "$FILES/truncated.omro"
: > "$FILES/empty.omro"
head -c 1024 /dev/urandom > "$FILES/zentrola_pro_x_test.bin"
head -c 2048 /dev/urandom > "$FILES/zentrola_pro_xs_test.bin"
head -c 511 /dev/urandom > "$FILES/zentrola_pro_x_small.bin"

# One case per line: the arguments, as the shell reads them, in a folder holding copies of the files.
CASES=(
    "--version" "-V" "" "frobnicate" "show --help" "upgrade --help"
    "identify 'Zentrola Pro X' 'Zentrola Pro XS' 'ZENTROLA PRO X MIDI 1' 'Something else'"
    "identify --json 'Zentrola Pro XS' nothing"
    "diff mackie.omro mackie.omro" "diff mackie.omro logic.omro" "diff user-defined.omro changed.omro"
    "diff mackie.omro missing.omro" "diff truncated.omro mackie.omro" "diff mackie.omro"
    "new --mode hui out.omro" "new --mode mcp out.txt" "new --mode nonsense out.omro" "new out.omro"
    "new --mode logic mackie.omro" "new --mode logic --force mackie.omro"
    "set user-defined.omro 12 --type note --value 40" "set user-defined.omro 12 --type pitch"
    "set user-defined.omro 1 --type program --chan 16 --value 127" "set user-defined.omro 43 --value 1"
    "set user-defined.omro 115 --value 1" "set user-defined.omro 12 --chan 17" "set user-defined.omro 12 --value 128"
    "set user-defined.omro 60 --type note" "set mackie.omro 12 --value 3" "set missing.omro 12 --value 3"
    "set user-defined.omro" "set truncated.omro 12 --value 1"
    "dump --mode nonsense" "dump missing.omro" "dump truncated.omro" "dump --product 77"
    "send --virtual" "send --virtual --mode user --product XS" "send --virtual changed.omro --log sent.log"
    "send --virtual --port 'Zentrola Pro XS' --product X" "send --virtual truncated.omro"
    "upgrade --virtual --port 'Zentrola Pro X' --file zentrola_pro_x_test.bin --yes --log upgrade.log"
    "upgrade --virtual --port 'Zentrola Pro XS' --file zentrola_pro_xs_test.bin --yes"
    "upgrade --virtual --port 'Zentrola Pro X' --file zentrola_pro_xs_test.bin --yes"
    "upgrade --virtual --port 'Zentrola Pro X' --file zentrola_pro_x_small.bin --yes"
    "upgrade --virtual --port 'Zentrola Pro X' --file missing.bin --yes"
    "upgrade --virtual --port 'Something else' --file zentrola_pro_x_test.bin --yes"
    "upgrade --virtual --port 'Vexlar firmware upgrade' --product X --file zentrola_pro_x_test.bin --yes --log left.log"
    "upgrade --virtual --port 'Vexlar firmware upgrade' --file zentrola_pro_x_test.bin --yes"
    "upgrade --virtual --port 'Vexlar firmware upgrade' --product XS --file zentrola_pro_x_test.bin --yes"
    "upgrade --virtual --port 'Vexlar firmware upgrade' --product 1234 --file zentrola_pro_x_test.bin --yes"
    "upgrade --virtual --port 'Zentrola Pro X' --product XS --file zentrola_pro_xs_test.bin --yes"
)
for mode in mackie logic pro-tools user-defined; do
    for product in X XS; do
        CASES+=("dump --mode $mode --product $product")
    done
done
for file in "$FILES"/*.omro; do
    name="$(basename "$file")"
    CASES+=("show $name" "show $name --json" "show $name --product XS" "check $name" "check $name --product XS"
            "dump $name")
done

# What the node build says instead of what it has not: checked for the plain refusal only.
MISSING=("render mackie.omro out.png" "ports" "ports --json" "releases --product X")

failures=0
fail() { echo "FAIL: $1"; failures=$((failures + 1)); }

# Runs a case in a fresh copy of the files: PROGRAM..., then the case's arguments; leaves out, err, status.
run_case() {
    local folder="$1" arguments="$2"
    shift 2
    rm -rf "$folder"
    cp -r "$FILES" "$folder"
    local status=0
    (cd "$folder" && eval "$(printf '%q ' "$@") $arguments" > ../out 2> ../err) || status=$?
    echo "$status" > "$folder/../status"
}

for arguments in "${CASES[@]}"; do
    mkdir -p "$WORK/linux" "$WORK/node"
    run_case "$WORK/linux/files" "$arguments" "$BUILD/omro-cli"
    run_case "$WORK/node/files" "$arguments" node "$WEB/omro-cli.js"
    # The paths the programs print are their own folders'.
    sed -i "s|$WORK/node/|$WORK/linux/|g" "$WORK/node/out" "$WORK/node/err"
    for stream in status out err; do
        cmp -s "$WORK/linux/$stream" "$WORK/node/$stream" \
            || { fail "omro-cli $arguments: $stream differs"; diff "$WORK/linux/$stream" "$WORK/node/$stream" | head -n 6 || true; }
    done
    diff -r "$WORK/linux/files" "$WORK/node/files" > /dev/null \
        || fail "omro-cli $arguments: the files left differ ($(diff -rq "$WORK/linux/files" "$WORK/node/files" | head -n 3 | tr '\n' ' ' || true))"
done

# --help tells what the system needs for MIDI ports: the only line that may differ.
"$BUILD/omro-cli" --help | grep -v '^Without ' > "$WORK/help.linux" || true
node "$WEB/omro-cli.js" --help | grep -v '^Without ' > "$WORK/help.node" || true
cmp -s "$WORK/help.linux" "$WORK/help.node" || fail "omro-cli --help differs beyond the MIDI system's line"
node "$WEB/omro-cli.js" --help | grep -q "^Without the browser's Web MIDI there are no MIDI ports" \
    || fail "omro-cli --help does not name the browser's Web MIDI"

for arguments in "${MISSING[@]}"; do
    run_case "$WORK/node/files" "$arguments" node "$WEB/omro-cli.js"
    [ "$(cat "$WORK/node/status")" = 1 ] && grep -q "this build of omro-cli (for node) has no" "$WORK/node/err" \
        || fail "omro-cli $arguments: the node build does not refuse it plainly"
done

# The page's core module (build-web/site/omro-core.js) against the same Linux omro-cli.
OMRO_CLI="$BUILD/omro-cli" node --test "$ROOT/tests/web/core.test.mjs" "$ROOT/tests/web/page-core.test.mjs" > "$WORK/core-tests" 2>&1 \
    || { fail "the core module's tests (tests/web/core.test.mjs, page-core.test.mjs)"; grep -E '^not ok|error:' "$WORK/core-tests" | head -n 20; }

# The page (build-web/site) in Debian's chromium, driven as a user would by each web/tests/page*-test.cjs
# in turn; their screenshots and the printed chart go to build-web/screenshots/ (poppler reads the chart back).
install_packages chromium poppler-utils
for page_test in "$ROOT"/web/tests/page*-test.cjs; do
    rm -rf "$WORK/page"
    mkdir -p "$WORK/page"
    SITE="$WEB/site" OMRO_CLI="$BUILD/omro-cli" WORK="$WORK/page" SHOTS="$WEB/screenshots" \
        NODE_PATH="$WEB/npm/node_modules" node "$page_test" || fail "the page: $(basename "$page_test") (above)"
done

total=$((${#CASES[@]} + 1 + ${#MISSING[@]} + 1 + 1))
if [ "$failures" -eq 0 ]; then
    echo "test-web: the node omro-cli agrees with the Linux one in all $total cases"
else
    echo "test-web: $failures failure(s) in $total cases"
    exit 1
fi
