#!/usr/bin/env bash
# Fails when a C++ file of the repository differs from what clang-format makes of it
# (.clang-format at the root). Prints the differences.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# shellcheck source=scripts/source-files.sh
source scripts/source-files.sh
source_files '*.cpp' '*.h' | xargs -r -d '\n' clang-format --dry-run -Werror
