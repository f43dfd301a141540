#!/usr/bin/env bash
# The whole check, as CI runs it: everything built with g++ and warnings as errors in
# build/ and its tests run; then the same with clang++ under the address and
# undefined-behaviour sanitizers in build-asan/. Before them the format of every C++ file is
# checked, and after the first the game is built and run inside another CMake project (in
# build-subproject/). Ends with one line "N passed, N failed"
# over both runs, and exits non-zero when anything failed to build or pass.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BP_BUILD_DIR:-$repo/build}"
asan_build="${BP_ASAN_BUILD_DIR:-$repo/build-asan}"
jobs="${BP_JOBS:-$(nproc)}"  # the build and test jobs at once

# No window and no sound card on a CI machine; the tests never need either.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

passed=0
failed=0
status=0

# Adds the counts of ctest's closing line ("95% tests passed, 2 tests failed out of 40").
count_results() {
    local log="$1" line fails total
    line="$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)"
    if [[ -z "$line" ]]; then
        return
    fi
    fails="$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")"
    total="$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$line")"
    passed=$((passed + total - fails))
    failed=$((failed + fails))
}

# run_suite NAME BUILD_DIR CC CXX CMAKE_ARGS...
run_suite() {
    local name="$1" dir="$2" cc="$3" cxx="$4"
    shift 4
    echo "== $name: configure and build in $dir"
    if ! CC="$cc" CXX="$cxx" cmake -S "$repo" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER="$cxx" "$@" ||
        ! cmake --build "$dir" -j "$jobs"; then
        echo "== $name: the build failed"
        status=1
        return
    fi
    echo "== $name: tests"
    local log="$dir/ctest.log"
    if ! (cd "$dir" && ctest --output-on-failure -j "$jobs") 2>&1 | tee "$log"; then
        status=1
    fi
    count_results "$log"
}

"$repo/scripts/setup.sh" --packages-only

echo "== format"
if ! "$repo/scripts/format.sh" --check; then
    status=1
fi

run_suite "g++" "$build" gcc g++ -DBP_WERROR=ON

echo "== the game inside another CMake project"
if ! "$repo/scripts/check-subproject.sh"; then
    echo "== it does not build or run as a subproject"
    status=1
fi

export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_suite "clang++ with sanitizers" "$asan_build" clang clang++ \
    -DBP_SANITIZE=ON -DBP_WERROR=ON -DBP_BENCH=OFF -DBP_TOOLS=OFF

echo "$passed passed, $failed failed"
if ((failed > 0)); then
    status=1
fi
exit "$status"
