#!/usr/bin/env bash
# Installs the Debian packages of scripts/packages.txt that are missing, then configures
# build/ (CMake + Ninja, RelWithDebInfo, g++) and builds everything.
# Usage: scripts/setup.sh [--packages-only]
#   --packages-only   install what is missing and stop (play.sh and test.sh build their own way)
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BP_BUILD_DIR:-$repo/build}"

missing_packages() {
    local package
    while read -r package; do
        [[ -z "$package" || "$package" == \#* ]] && continue
        if ! dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q '^install ok installed$'; then
            echo "$package"
        fi
    done <"$repo/scripts/packages.txt"
}

install_missing_packages() {
    local missing
    mapfile -t missing < <(missing_packages)
    if ((${#missing[@]} == 0)); then
        return
    fi
    echo "setup: installing ${missing[*]}"
    local sudo=()
    if [[ "$(id -u)" -ne 0 ]]; then
        sudo=(sudo)
    fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

install_missing_packages
if [[ "${1:-}" == "--packages-only" ]]; then
    exit 0
fi
CC=gcc CXX=g++ cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build"
