#!/usr/bin/env bash
# Builds the game as part of another CMake project (add_subdirectory) and plays a few
# headless frames from an unrelated folder: the game must find its content and fonts
# wherever the outer project puts its build. Exits non-zero when it does not.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="${BP_SUBPROJECT_DIR:-$repo/build-subproject}"
jobs="${BP_JOBS:-$(nproc)}"

mkdir -p "$work/outer" "$work/run"
cat >"$work/outer/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(outer LANGUAGES CXX)
add_subdirectory("$repo" blockpuzzle)
CMAKE

cmake -S "$work/outer" -B "$work/build" -G Ninja -DBP_TESTS=OFF -DBP_BENCH=OFF -DBP_TOOLS=OFF >/dev/null
cmake --build "$work/build" --target blockpuzzle -j "$jobs"

# A level file that cannot be found ends the run with a failure code.
cd "$work/run"
"$work/build/blockpuzzle/blockpuzzle" --headless --frames 30 --data-dir "$work/run/data"
echo "== the game builds and runs inside another project"
