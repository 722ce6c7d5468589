#!/bin/sh
# The built man pages read without a single groff or man warning at 80 columns (a line too
# long to break is one), and hold the sections a user looks for. Arguments: build directory.
set -eu
build=$(cd "$1" && pwd)
. "$(dirname "$0")/test_ground.sh"
command -v man >/dev/null && command -v groff >/dev/null || { fail "needs man-db and groff"; exit 1; }

check_page() {
    page=$1; shift
    MANWIDTH=80 man --warnings -l "$build/man/$page.1" >"$scratch/$page.txt" 2>"$scratch/$page.err" ||
        fail "man -l $page.1 failed"
    [ ! -s "$scratch/$page.err" ] || { fail "warnings for $page.1:"; cat "$scratch/$page.err" >&2; }
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS "$@" "EXIT STATUS" ENVIRONMENT EXAMPLES "SEE ALSO"; do
        grep -qx "$section" "$scratch/$page.txt" || fail "$page.1 has no $section section"
    done
}

check_page talvo2 SWITCHES KEYS "INI FILE" "FILES KEPT"
check_page tintaro
exit $status
