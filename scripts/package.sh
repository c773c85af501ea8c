#!/usr/bin/env bash
# Builds the Debian package (CPack) into build-package/ (or $R10_PACKAGE_BUILD_DIR): the
# module, r10-host, r10-batch, plantdb-create, the sample settings, the systemd service and
# timer, and the desktop entry. Builds no tests or benchmarks. Prints the package's path.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${R10_PACKAGE_BUILD_DIR:-$root/build-package}
"$root/scripts/ensure-deps.sh"
R10_BUILD_DIR=$build R10_BUILD_TYPE=${R10_BUILD_TYPE:-Release} \
  R10_BUILD_TARGETS="r10ph r10-host r10-batch plantdb-create" \
  "$root/scripts/build.sh" -DR10_BUILD_TESTS=OFF -DR10_BUILD_BENCH=OFF "$@"
cd "$build"
cpack -G DEB >&2
ls "$build"/r10ph_*.deb
