#!/usr/bin/env bash
# Configures and builds into build/ (or $R10_BUILD_DIR). Extra arguments go to CMake.
# R10_BUILD_TARGETS (blank-separated) builds only those targets instead of everything.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${R10_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${R10_BUILD_TYPE:-RelWithDebInfo} "$@"
targets=()
for target in ${R10_BUILD_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build "$build" -j "$(nproc)" "${targets[@]}"
