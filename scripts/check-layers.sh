#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own. The layers are the
# folders of R10_AREAS in the root CMakeLists.txt, lowest first; a file belongs to the deepest
# of them that holds it. Tests, benchmarks and system headers are outside the layers.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# shellcheck source=scripts/source-files.sh
source scripts/source-files.sh

areas=$(sed -n '/^set(R10_AREAS/,/)/p' CMakeLists.txt | sed -e 's/set(R10_AREAS//' -e 's/[[:space:])]//g' |
    grep -v '^$' || true)
if [ -z "$areas" ]; then
    echo "check-layers: no R10_AREAS list in CMakeLists.txt" >&2
    exit 2
fi

# "file:line:#include "path"" for every quoted include of the layers' sources.
patterns=()
for a in $areas; do
    patterns+=("$a/*.cpp" "$a/*.h")
done
includes=$(source_files "${patterns[@]}" |
    xargs -r grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' || true)

echo "$includes" | awk -v areas="$(echo $areas)" '
function layer(path,    i, best, bestLen) {
    best = 0
    bestLen = 0
    for (i = 1; i <= n; ++i)
        if (index(path, area[i] "/") == 1 && length(area[i]) > bestLen) {
            best = i
            bestLen = length(area[i])
        }
    return best
}
BEGIN {
    n = split(areas, area, " ")
    bad = 0
}
NF == 0 { next }
{
    split($0, parts, ":")
    file = parts[1]
    line = parts[2]
    if (!match($0, /"[^"]+"/))
        next
    header = substr($0, RSTART + 1, RLENGTH - 2)
    from = layer(file)
    to = layer(header)
    if (from > 0 && to > from) {
        printf "%s:%s: includes %s of layer %s from layer %s\n", file, line, header, area[to], area[from]
        bad = 1
    }
}
END { exit bad }
'
