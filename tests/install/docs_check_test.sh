#!/bin/bash
# The documents' check catches a switch given an effect its --help row does not name: with a
# false statement planted in a copy of the man page or of the README, docs_agree_test.sh
# fails and names the switch; the unchanged copies pass. Arguments: build directory, source
# directory.
set -u
build=$(cd "$1" && pwd) source=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/test_ground.sh"

cp "$build/man/talvo2.1" "$scratch/talvo2.1" && cp "$source/README.md" "$scratch/README.md"
check() { bash "$here/docs_agree_test.sh" "$build" "$source" "$1" "$2" 2>&1; }
check "$scratch/talvo2.1" "$scratch/README.md" >"$scratch/clean.txt" ||
    { fail "the unchanged copies do not pass:"; cat "$scratch/clean.txt" >&2; }

# Each case: the file, the sed script that plants the statement, the switch the check must name.
cases=(
    "talvo2.1|s/^Accepted and ignored: names beginning with a dot are always listed\\.\$/List hidden files too./|/H"
    "README.md|s/\`\\/K\` keep last directory,/\`\\/K\` keep last directory and autosave,/|/K"
    "talvo2.1|s/^Monochrome colours\\.\$/Monochrome colours; the mouse is off./|/M"
)
for planted in "${cases[@]}"; do
    IFS='|' read -r file script switch <<<"$planted"
    cp "$build/man/talvo2.1" "$scratch/talvo2.1" && cp "$source/README.md" "$scratch/README.md"
    sed -i "$script" "$scratch/$file"
    cmp -s "$scratch/$file" "$([ "$file" = README.md ] && echo "$source/README.md" || echo "$build/man/talvo2.1")" &&
        { fail "the case for $switch planted nothing in $file"; continue; }
    if output=$(check "$scratch/talvo2.1" "$scratch/README.md"); then
        fail "a false statement about $switch in $file passed the check"
    elif ! grep -qF "gives $switch an effect" <<<"$output"; then
        fail "the check failed on $switch in $file for another reason: $output"
    fi
done
exit $status
