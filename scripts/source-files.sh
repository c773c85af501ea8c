# Sourced by the check scripts: prints the repository's files matching the given patterns,
# one per line, from git when the tree is a checkout and from the file system otherwise
# (build folders left out).
source_files() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files -- "$@"
        return
    fi
    local args=() p
    for p in "$@"; do
        args+=(-o -path "./$p")
    done
    find . \( -path './build*' -o -path './.git' \) -prune -o \( -false "${args[@]}" \) -type f -print |
        sed 's|^\./||'
}
