#!/usr/bin/env bash
# Sets up everything on a fresh Debian 12 machine, builds, and opens the report window on
# the embedded demo database (created under the user's data folder on first use).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/ensure-deps.sh"
# Only what the demo runs: the tests and benchmarks are built by scripts/test.sh.
R10_BUILD_TARGETS="r10-host r10ph" "$root/scripts/build.sh"
exec "${R10_BUILD_DIR:-$root/build}/apps/r10-host/r10-host" --demo "$@"
