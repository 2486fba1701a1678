#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs one of them, or each in turn:
#   scripts/fuzz.sh [TARGET] [SECONDS]
# TARGET is mapping-file, firmware-catalogue or upload-answers (default: all three); SECONDS is how long
# each runs (default 60). New inputs go to build-fuzz/corpus/TARGET; the seeds in fuzz/corpus/TARGET are
# read but never changed. A crash leaves its input in build-fuzz/ and ends the script with an error.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages

TARGETS=(mapping-file firmware-catalogue upload-answers)
if [ $# -ge 1 ] && [ -n "$1" ] && [ "$1" != all ]; then
    TARGETS=("$1")
fi
SECONDS_EACH="${2:-60}"

BUILD="$ROOT/build-fuzz"
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOMRO_FUZZ=ON \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG"
fi
cmake --build "$BUILD" --parallel "$(nproc)" --target "${TARGETS[@]/#/fuzz-}"

export ASAN_OPTIONS="detect_leaks=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:${UBSAN_OPTIONS:-}"

for target in "${TARGETS[@]}"; do
    seeds="$ROOT/fuzz/corpus/$target"
    [ -d "$seeds" ] || { echo "No target $target (no folder $seeds)" >&2; exit 2; }
    work="$BUILD/corpus/$target"
    mkdir -p "$work"
    echo "== $target for $SECONDS_EACH s"
    (cd "$BUILD" && "$BUILD/fuzz/fuzz-$target" -max_total_time="$SECONDS_EACH" -print_final_stats=1 \
        -timeout=20 -rss_limit_mb=2048 "$work" "$seeds")
done
