#!/usr/bin/env bash
# Builds and runs every test. Pass ctest arguments after --, e.g. scripts/test.sh -- -L plantdb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${R10_BUILD_DIR:-$root/build}
cmake_args=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do cmake_args+=("$1"); shift; done
[ "${1:-}" = "--" ] && shift
"$root/scripts/ensure-deps.sh"
"$root/scripts/build.sh" "${cmake_args[@]}"
cd "$build"
ctest --output-on-failure -j "$(nproc)" "$@"
