#!/usr/bin/env bash
# Sets up and builds like run-demo.sh, then renders today's register of the demo plant to a
# PDF file without opening any window. Usage: scripts/render-demo-pdf.sh [FILE.pdf] [options]
# (the options are r10-batch's: --line, --date, --situation, --destinations, --lots, --chambers).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=R10-demo.pdf
if [[ $# -gt 0 && $1 != -* ]]; then
  out=$1
  shift
fi
"$root/scripts/ensure-deps.sh"
R10_BUILD_TARGETS=r10-batch "$root/scripts/build.sh"
exec "${R10_BUILD_DIR:-$root/build}/apps/r10-batch/r10-batch" --demo --out "$out" "$@"
