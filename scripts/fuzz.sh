#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz/, or $R10_FUZZ_BUILD_DIR) and runs one
# of them, or each in turn, for a fixed time:
#   scripts/fuzz.sh NAME SECONDS [-- LIBFUZZER FLAGS...]
#   scripts/fuzz.sh all SECONDS [-- LIBFUZZER FLAGS...]
#   scripts/fuzz.sh merge NAME|all
# NAME: connection_block dialect oracle_format numedit logo pdf_splice pdf_layer_join. Flags after "--" go to
# libFuzzer as they are (-jobs=2, -dict=..., -max_len=...) and win over this script's own.
# The dialect fuzzer gets fuzz/dialect.dict unless a -dict= is given.
#
# A run starts from the inputs kept in fuzz/corpus/NAME, the seeds the build writes
# (build-fuzz/fuzz/seeds/NAME, the dialect's statements) and the working corpus in
# build-fuzz/corpus/NAME, which is the only folder it writes to. A crash, a leak or a hang
# leaves its input in build-fuzz/artifacts/NAME/ and makes the script fail. After a long run,
# "merge" replaces fuzz/corpus/NAME with the smallest set of inputs that keeps the coverage
# of everything found, leaving out what the build's seeds already reach.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${R10_FUZZ_BUILD_DIR:-$root/build-fuzz}
targets=(connection_block dialect oracle_format numedit logo pdf_splice pdf_layer_join)
usage="usage: fuzz.sh NAME|all SECONDS [-- FLAGS...] | fuzz.sh merge NAME|all"

merge=0
if [ "${1:-}" = merge ]; then
  merge=1
  shift
fi
name=${1:?$usage}
shift
if [ $merge = 0 ]; then
  seconds=${1:?$usage}
  shift
fi
extra=()
if [ $# -gt 0 ]; then
  [ "$1" = -- ] || { echo "$usage" >&2; exit 2; }
  shift
  extra=("$@")
fi
if [ "$name" = all ]; then run=("${targets[@]}"); else run=("$name"); fi
for t in "${run[@]}"; do
  [[ " ${targets[*]} " == *" $t "* ]] || { echo "unknown target: $t" >&2; exit 2; }
done

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DR10_FUZZ=ON -DR10_BUILD_TESTS=OFF -DR10_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${run[@]/#/fuzz_}"

runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$runtime"
export LSAN_OPTIONS="suppressions=$root/cmake/lsan.supp:print_suppressions=0"

# The flags a target needs whatever the run (one a line): the dialect's statements are
# longer than the other targets' inputs, and its dictionary; a numeric edit holds a few
# dozen characters, so a thousand commands reach any state it can be in.
target_flags() {
  local t=$1
  case $t in
  numedit) echo -max_len=1024 ;;
  dialect)
    # The length limit at once, not grown slowly from the longest seed.
    echo -max_len=65536
    echo -len_control=0
    [[ " ${extra[*]-} " == *" -dict="* ]] || echo "-dict=$root/fuzz/dialect.dict"
    ;;
  *) echo -max_len=8192 ;;
  esac
}

# Folders of seeds the build wrote for a target (none for most).
seed_dirs() {
  local dir="$build/fuzz/seeds/$1"
  if [ -d "$dir" ]; then echo "$dir"; fi
}

status=0
for t in "${run[@]}"; do
  corpus="$build/corpus/$t" artifacts="$build/artifacts/$t/" kept="$root/fuzz/corpus/$t"
  mkdir -p "$corpus" "$artifacts" "$kept"
  mapfile -t flags < <(target_flags "$t")
  mapfile -t seeds < <(seed_dirs "$t")
  if [ $merge = 1 ]; then
    # Merged into a folder that already holds the build's seeds, so only inputs reaching
    # beyond them are kept; those replace the kept corpus.
    merged=$(mktemp -d)
    for s in "${seeds[@]}"; do cp "$s"/* "$merged"/; done
    before=$(ls "$merged")
    echo "== merging fuzz_$t"
    if ! "$build/fuzz/fuzz_$t" -merge=1 "${flags[@]}" "${extra[@]}" "$merged" "$kept" \
        "$corpus" 2>"$build/merge_$t.log"; then
      status=1
      echo "merging fuzz_$t FAILED, see $build/merge_$t.log" >&2
      rm -rf "$merged"
      continue
    fi
    for s in $before; do rm -f "$merged/$s"; done
    find "$kept" -maxdepth 1 -type f -delete
    cp "$merged"/* "$kept"/ 2>/dev/null || true
    rm -rf "$merged"
    echo "fuzz/corpus/$t: $(find "$kept" -type f | wc -l) inputs, $(cat "$kept"/* | wc -c) bytes"
    continue
  fi
  echo "== fuzz_$t for ${seconds}s"
  if (cd "$build" && "$build/fuzz/fuzz_$t" "$corpus" "$kept" "${seeds[@]}" \
      -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$artifacts" "${flags[@]}" "${extra[@]}") 2>"$build/fuzz_$t.log"; then
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$build/fuzz_$t.log" || true
    # The last progress line: edges (cov:) and features (ft:) reached.
    grep -E '^#[0-9]+' "$build/fuzz_$t.log" | tail -1 || true
  else
    status=1
    echo "fuzz_$t FAILED; input and report:" >&2
    ls "$artifacts" >&2
    grep -A40 -E '^==[0-9]+==ERROR|^SUMMARY|deadly signal|timeout' "$build/fuzz_$t.log" | head -80 >&2
  fi
done
exit $status
