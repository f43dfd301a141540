#!/usr/bin/env bash
# Builds the game in build/ (RelWithDebInfo) and plays it; the arguments go to the game.
# Usage: scripts/play.sh [--headless] [--frames N] [--script FILE] ...   (see --help)
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BP_BUILD_DIR:-$repo/build}"

"$repo/scripts/setup.sh" --packages-only
CC=gcc CXX=g++ cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target blockpuzzle
exec "$build/blockpuzzle" "$@"
