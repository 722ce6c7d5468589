#!/bin/bash
# The documents say what --help says: every switch and option it lists is in the man page, the
# completion offers it, and the README names it; neither the man page nor the README gives a
# switch an effect that its row in --help does not name. Arguments: build directory, source
# directory, and the man page and README to read when not the build's and the source's.
set -u
build=$(cd "$1" && pwd) source=$(cd "$2" && pwd)
man_page=${3:-$build/man/talvo2.1} readme=${4:-$source/README.md}
. "$(dirname "$0")/test_ground.sh"

"$build/talvo2" --help >"$scratch/help" || fail "talvo2 --help"
# The switch rows: "  /Lnnn    -Lnnn    ...": the spelling and its fixed part ("/L").
mapfile -t spellings < <(sed -n 's|^  \(/[^ ]*\) .*|\1|p' "$scratch/help")
mapfile -t options < <(grep -o -- '--[a-z][a-z0-9-]*' "$scratch/help" | sort -u)
((${#spellings[@]} >= 16)) || fail "only ${#spellings[@]} switch rows in --help"

LC_ALL=C MANWIDTH=200 man -l "$man_page" >"$scratch/man" 2>/dev/null || fail "man -l talvo2.1"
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
    grep -qF -- "\`$spelling\`" "$readme" || fail "README lacks \`$spelling\`"
    for form in "$fixed" "-${fixed#/}"; do
        offered "$form" | starts_with "$form" || fail "completion does not offer $form"
    done
done
for option in "${options[@]}"; do
    grep -qF -- "$option" "$scratch/man" || fail "man page lacks $option"
    grep -qF -- "\`$option\`" "$readme" || fail "README lacks \`$option\`"
    offered "$option" | grep -qx -- "$option" || fail "completion does not offer $option"
done

# The words that name a switch's effect. A switch's paragraph in the man page and its clause in
# the README may use one only when its --help row does too.
effects=(hidden 'dot' 'accepted and ignored|does nothing|has no effect' 'autosave' 'column' 'parent' 'length'
    'monochrome' 'mouse' 'overwrite' 'closing screen' 'wide' 'viewer' 'editor' 'code page'
    'usage screen')
help_row() {
    awk -v s="$1" '$1 == s { row = 1; sub(/^ *[^ ]+ +[^ ]+ +/, ""); print; next }
        row && /^                    / { print; next } { row = 0 }' "$scratch/help"
}
man_paragraph() {
    awk -v s="$1," 'index($0, "       " s) == 1 { p = 1; print; next }
        p && (/^       [^ ]/ || /^[^ ]/) { exit } p' "$scratch/man"
}
# In the README's paragraph of switches, from the switch's name (where it begins a clause) to
# the next switch's or the end of the sentence.
readme_clause() {
    tr '\n' ' ' <"$readme" | awk -v s="\`$1\`" '{ $0 = substr($0, index($0, "Switches (also"))
        i = index($0, ", " s); if (!i) i = index($0, "): " s); if (!i) exit; i += 2
        rest = substr($0, i + length(s)); j = index(rest, "`/"); k = index(rest, ". ")
        if (!j || (k && k < j)) j = k; print (j ? substr(rest, 1, j - 1) : rest) }'
}
for spelling in "${spellings[@]}"; do
    row=$(help_row "$spelling")
    for place in man README; do
        if [ $place = man ]; then text=$(man_paragraph "$spelling"); else text=$(readme_clause "$spelling"); fi
        for effect in "${effects[@]}"; do
            grep -qiE -- "$effect" <<<"$text" || continue
            grep -qiE -- "$effect" <<<"$row" ||
                fail "$place gives $spelling an effect (\"$effect\") its --help row lacks: $row"
        done
    done
done

# The code pages --help lists after /P: the man page lists the same, and completion offers each.
pages=$(tr '\n' ' ' <"$scratch/help" | tr -s ' ' | sed -n 's|.*and of new ones: \(.*\) (default: chosen per file).*|\1|p')
[[ -n $pages ]] || fail "no list of code pages in --help"
grep -qF -- "$pages" "$scratch/man" || fail "man page lacks the code page list \"$pages\""
for page in $pages; do
    for form in "/P$page" "-P$page"; do
        offered "$form" | grep -qx -- "$form" || fail "completion does not offer $form"
    done
done
exit $status
