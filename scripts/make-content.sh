#!/usr/bin/env bash
# Rebuilds the generated content: sprite sheets, sounds and the level file in content/.
# Usage: scripts/make-content.sh [build dir]   (default: build-content beside the repo)
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$repo/../build-content}"

# Only the tools are needed, so the tests and benchmarks stay out of this build.
cmake -S "$repo" -B "$build" -G Ninja -DBP_TESTS=OFF -DBP_BENCH=OFF -DBP_TOOLS=ON >/dev/null
cmake --build "$build" --target artgen screenartgen soundgen levelgen

mkdir -p "$repo/content/sprites" "$repo/content/sounds"
"$build/tools/levelgen" "$repo"
"$build/tools/artgen" "$repo"
"$build/tools/screenartgen" "$repo"
"$build/tools/soundgen" "$repo"
