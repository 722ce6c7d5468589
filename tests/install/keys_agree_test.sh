#!/bin/bash
# The documents list every key of the row editor's binding table: the README's table of keys
# (where "Ctrl-PgUp/PgDn" is Ctrl-PgUp and Ctrl-PgDn) and the man page's KEYS section (the
# tag of each item). Copies with a key left out fail and name it. Arguments: build directory,
# source directory.
set -u
build=$(cd "$1" && pwd) source=$(cd "$2" && pwd)
. "$(dirname "$0")/test_ground.sh"

"$build/tests/key_bindings_list" >"$scratch/bindings" || fail "key_bindings_list"
mapfile -t names < <(cut -f1 "$scratch/bindings")
((${#names[@]} >= 40)) || fail "only ${#names[@]} bindings listed"

# One key a line, from comma-separated lists; "A-B/C" is A-B and A-C.
split_keys() {
    sed 's/, /\n/g' | while IFS= read -r key; do
        first=${key%%/*} prefix=""
        echo "$first"
        [[ $key == */* ]] || continue
        [[ $first == *-* ]] && prefix=${first%-*}-
        IFS=/ read -ra others <<<"${key#*/}"
        for other in "${others[@]}"; do echo "$prefix$other"; done
    done
}
# The first column of the README's table under "| key | does |".
readme_keys() {
    awk '/^\| key \| does \|$/ { t = 1; next } t && !/^\|/ { exit }
        t && !/^\|---/ { sub(/^\| /, ""); sub(/ \|.*/, ""); print }' "$1" | split_keys
}
# The tags of the items of the man page's KEYS section.
man_keys() {
    awk '/^\.SH KEYS/ { p = 1; next } /^\.SH/ { p = 0 } p && tp { print; tp = 0 } p && /^\.TP/ { tp = 1 }' "$1" |
        sed -E 's/^\.R?B +//; s/"//g; s/\\-/-/g' | split_keys
}
# Prints the names of the bindings missing from the keys on standard input.
missing() {
    local listed
    listed=$(cat)
    for name in "${names[@]}"; do grep -qxF -- "$name" <<<"$listed" || echo "$name"; done
}

check() {
    local man_page=$1 readme=$2 lacking
    lacking=$(readme_keys "$readme" | missing)
    [[ -z $lacking ]] || echo "README lacks:" $lacking
    lacking=$(man_keys "$man_page" | missing)
    [[ -z $lacking ]] || echo "man page lacks:" $lacking
}

out=$(check "$build/man/talvo2.1" "$source/README.md")
[[ -z $out ]] || fail "$out"

# The check sees a key left out: Alt-T's row gone from the README, Ctrl-Y's item from the man page.
sed '/^| Alt-T |/d' "$source/README.md" >"$scratch/README.md"
sed 's/^\.B Ctrl\\-Y$/.B Ctrl\\-Q/' "$build/man/talvo2.1" >"$scratch/talvo2.1"
out=$(check "$scratch/talvo2.1" "$scratch/README.md")
[[ $out == *"README lacks: Alt-T"* ]] || fail "a README without Alt-T passed: $out"
[[ $out == *"man page lacks: Ctrl-Y"* ]] || fail "a man page without Ctrl-Y passed: $out"
exit $status
