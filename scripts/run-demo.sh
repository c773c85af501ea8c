#!/usr/bin/env bash
# Sets up everything on a fresh Debian 12 machine, builds, and opens the report window on
# the embedded demo database (created under the user's data folder on first use).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if ! command -v cmake >/dev/null || ! dpkg -s qt6-base-dev >/dev/null 2>&1; then
  "$root/scripts/install-deps.sh"
fi
"$root/scripts/build.sh"
exec "${R10_BUILD_DIR:-$root/build}/apps/r10-host/r10-host" --demo "$@"
