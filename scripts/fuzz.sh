#!/usr/bin/env bash
# Fuzzes one reader of outside input for as long as you like, or replays every corpus
# briefly as CI does.
#   scripts/fuzz.sh                 list the targets
#   scripts/fuzz.sh NAME [SECONDS]  fuzz NAME (default 600 s)
#   scripts/fuzz.sh --replay [RUNS] every target, RUNS inputs each (default 2000)
# Builds in build-fuzz/ with clang, libFuzzer, and the address and undefined-behaviour
# sanitizers. New inputs a long run finds go to build-fuzz/corpus/NAME; crashes are written
# to build-fuzz/findings/ (copy a fixed one into fuzz/corpus/NAME/ to keep it fixed).
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BP_FUZZ_BUILD_DIR:-$repo/build-fuzz}"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

targets() {
    for dir in "$repo"/fuzz/corpus/*/; do
        basename "$dir"
    done
}

build_targets() {
    CC=clang cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
        -DBP_FUZZ=ON -DBP_SANITIZE=ON -DBP_WERROR=ON -DBP_TESTS=OFF -DBP_BENCH=OFF -DBP_TOOLS=OFF >/dev/null
    cmake --build "$build" --target fuzz_all -j "${BP_FUZZ_JOBS:-$(nproc)}"
}

# run_target NAME ARGS...: the committed corpus is read, never written.
run_target() {
    local name="$1"
    shift
    mkdir -p "$build/corpus/$name" "$build/findings"
    "$build/fuzz/fuzz_$name" -artifact_prefix="$build/findings/$name-" "$@" \
        "$build/corpus/$name" "$repo/fuzz/corpus/$name"
}

case "${1:-}" in
"")
    targets
    ;;
--replay)
    build_targets
    runs="${2:-2000}"
    status=0
    for name in $(targets); do
        if run_target "$name" -runs="$runs" -max_total_time=20 >"$build/$name.log" 2>&1; then
            echo "fuzz $name: ok ($runs inputs)"
        else
            echo "fuzz $name: FAILED, see $build/$name.log and $build/findings/"
            status=1
        fi
    done
    exit "$status"
    ;;
*)
    build_targets
    run_target "$1" -max_total_time="${2:-600}"
    ;;
esac
