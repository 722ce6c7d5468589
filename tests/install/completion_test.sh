#!/bin/bash
# The bash completion as a shell calls it: COMP_WORDS and COMP_CWORD in, COMPREPLY out, in a
# scratch directory with directories, a file and a one-letter file a "?" could glob to.
# Arguments: source directory.
set -u
source=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" && mkdir docs data -- -x && touch dfile Z
# compopt needs a completion in progress; here it only records what was asked.
compopt() { options+=" $*"; }
source "$source/completion/talvo2.bash"
status=0

# complete COMMAND WORD... : the sorted replies for the last word, one line.
complete_words() {
    local function=_$1
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    options=""
    COMPREPLY=()
    "$function"
    ((${#COMPREPLY[@]})) && printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | tr '\n' ' '
}

expect() {
    local want=$1 got
    shift
    got=$(complete_words "$@")
    [[ $got == "$want" ]] || { echo "FAIL: $* -> [$got], want [$want]" >&2; status=1; }
}

expect "--cp --dry-run --export-xattr --get --help --import-diz --import-xattr --json --list --mv --page --prune --replace --rm --set --utf8 --version " talvo2 --
expect "--cp --dry-run --export-xattr --get --help --import-diz --import-xattr --json --list --mv --page --prune --replace --rm --set --utf8 --version -? -A -C1 -C2 -CB -CC -CD -CE -CF -CH -CT -CW -E -F3 -F4 -H -K -L -M -N -O -P1250 -P1251 -P1252 -P437 -P850 -P852 -P866 -Pbig5 -Pgbk -Pshift_jis -Q -S -W -X -h " talvo2 -
# A word starting with "/" is also a path from the root, so what the host's root holds
# (a /check directory, say) is offered too.
with_root_dirs() {
    { printf '%s\n' $1; compgen -d -- "$2"; } | grep -v '^$' | LC_ALL=C sort | tr '\n' ' '
}

expect "$(with_root_dirs "/C1 /C2 /CB /CC /CD /CE /CF /CH /CT /CW" /c)" talvo2 /c
expect "$(with_root_dirs "/P1250 /P1251 /P1252" /P12)" talvo2 /P12
expect "data docs " talvo2 d
expect "data dfile docs " talvo2 --get d
expect "data dfile docs " talvo2 --set d
expect "--utf8 " talvo2 --set --u
expect "data docs " talvo2 --list d
expect "--json " talvo2 --list --j
expect "--page " talvo2 --get --p
expect "data docs " talvo2 --prune d
expect "--dry-run " talvo2 --prune --d
expect "data dfile docs " talvo2 --mv d
expect "data docs " talvo2 --export-xattr d
expect "--replace " talvo2 --import-xattr --r
expect "--dry-run --replace -n -r -x " talvo2 --export-xattr -r -
expect "-x " talvo2 -- -
expect "-x " talvo2 /A -- -
expect "$scratch/data $scratch/docs " talvo2 "$scratch/d"
expect "-h " tintaro -h
expect "--help --version -h " tintaro -
expect "$(with_root_dirs "" /Z)" talvo2 /Z
expect "$(with_root_dirs "/?" /?)" talvo2 /?
expect "$(with_root_dirs "/Pshift_jis" /ps)" talvo2 /ps

# Switches that take a value get no blank after them; the others and directories do.
complete_words talvo2 /L >/dev/null; [[ $options == *nospace* ]] || { echo "FAIL: /L is followed by a blank" >&2; status=1; }
complete_words talvo2 /F3 >/dev/null; [[ $options == *nospace* ]] || { echo "FAIL: /F3 is followed by a blank" >&2; status=1; }
complete_words talvo2 /Q >/dev/null; [[ $options != *nospace* ]] || { echo "FAIL: /Q gets no blank" >&2; status=1; }
exit $status
