#!/usr/bin/env bash
# Builds the Debian package (CPack) into build-package/ (or $R10_PACKAGE_BUILD_DIR): the
# module, r10-host, r10-batch, plantdb-create, the daily filing's command, service and
# timer, the sample settings, the desktop entry and the manual pages, with the debug symbols
# in r10ph-dbgsym (a .ddeb beside it). Builds no tests or benchmarks. Prints the package's
# path; `lintian` on it is what the package test runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${R10_PACKAGE_BUILD_DIR:-$root/build-package}
"$root/scripts/ensure-deps.sh"
R10_BUILD_DIR=$build R10_BUILD_TYPE=${R10_BUILD_TYPE:-RelWithDebInfo} \
  R10_BUILD_TARGETS="r10ph r10-host r10-batch plantdb-create r10_package_docs" \
  "$root/scripts/build.sh" -DR10_BUILD_TESTS=OFF -DR10_BUILD_BENCH=OFF "$@"
cd "$build"
cpack -G DEB >&2
ls "$build"/r10ph_*.deb
