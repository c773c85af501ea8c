#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz/, or $R10_FUZZ_BUILD_DIR) and runs one
# of them, or each in turn, for a fixed time:
#   scripts/fuzz.sh NAME SECONDS     NAME: connection_block dialect oracle_format numedit logo
#                                          pdf_splice
#   scripts/fuzz.sh all SECONDS
# The seeds under fuzz/corpus/NAME start a working corpus in the build folder (the seeds
# are never written to). A crash, a leak or a hang leaves its input in
# build-fuzz/artifacts/NAME/ and makes the script fail.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${R10_FUZZ_BUILD_DIR:-$root/build-fuzz}
targets=(connection_block dialect oracle_format numedit logo pdf_splice)
name=${1:?usage: fuzz.sh NAME|all SECONDS}
seconds=${2:?usage: fuzz.sh NAME|all SECONDS}
if [ "$name" = all ]; then run=("${targets[@]}"); else run=("$name"); fi

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DR10_FUZZ=ON -DR10_BUILD_TESTS=OFF -DR10_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${run[@]/#/fuzz_}"

runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$runtime"
export LSAN_OPTIONS="suppressions=$root/cmake/lsan.supp:print_suppressions=0"
status=0
for t in "${run[@]}"; do
  corpus="$build/corpus/$t" artifacts="$build/artifacts/$t/"
  mkdir -p "$corpus" "$artifacts"
  echo "== fuzz_$t for ${seconds}s"
  if "$build/fuzz/fuzz_$t" "$corpus" "$root/fuzz/corpus/$t" -max_total_time="$seconds" \
      -timeout=60 -rss_limit_mb=2048 -max_len=8192 -print_final_stats=1 \
      -artifact_prefix="$artifacts" 2>"$build/fuzz_$t.log"; then
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$build/fuzz_$t.log" || true
  else
    status=1
    echo "fuzz_$t FAILED; input and report:" >&2
    ls "$artifacts" >&2
    grep -A40 -E '^==[0-9]+==ERROR|^SUMMARY|deadly signal|timeout' "$build/fuzz_$t.log" | head -80 >&2
  fi
done
exit $status
