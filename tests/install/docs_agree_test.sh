#!/bin/bash
# The documents say what --help says: every switch and option it lists is in the man page, the
# completion offers it, and the README names it. Arguments: build directory, source directory.
set -u
build=$(cd "$1" && pwd) source=$(cd "$2" && pwd)
. "$(dirname "$0")/test_ground.sh"

"$build/talvo2" --help >"$scratch/help" || fail "talvo2 --help"
# The switch rows: "  /Lnnn    -Lnnn    ...": the spelling and its fixed part ("/L").
mapfile -t spellings < <(sed -n 's|^  \(/[^ ]*\) .*|\1|p' "$scratch/help")
mapfile -t options < <(grep -o -- '--[a-z][a-z0-9-]*' "$scratch/help" | sort -u)
((${#spellings[@]} >= 16)) || fail "only ${#spellings[@]} switch rows in --help"

LC_ALL=C MANWIDTH=200 man -l "$build/man/talvo2.1" >"$scratch/man" 2>/dev/null || fail "man -l talvo2.1"
cd "$scratch" && compopt() { :; } && source "$source/completion/talvo2.bash"
offered() {
    COMP_WORDS=(talvo2 "$1") COMP_CWORD=1 COMPREPLY=()
    _talvo2
    printf '%s\n' "${COMPREPLY[@]}"
}

# Whether a line of the input begins with the text.
starts_with() {
    local line
    while IFS= read -r line; do [[ $line == "$1"* ]] && return 0; done
    return 1
}

for spelling in "${spellings[@]}"; do
    fixed=${spelling%%[a-z]*}
    dash=-${spelling#/}
    grep -qF -- "$spelling, $dash" "$scratch/man" || fail "man page lacks \"$spelling, $dash\""
    grep -qF -- "\`$spelling\`" "$source/README.md" || fail "README lacks \`$spelling\`"
    for form in "$fixed" "-${fixed#/}"; do
        offered "$form" | starts_with "$form" || fail "completion does not offer $form"
    done
done
for option in "${options[@]}"; do
    grep -qF -- "$option" "$scratch/man" || fail "man page lacks $option"
    grep -qF -- "\`$option\`" "$source/README.md" || fail "README lacks \`$option\`"
    offered "$option" | grep -qx -- "$option" || fail "completion does not offer $option"
done
exit $status
