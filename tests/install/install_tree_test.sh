#!/bin/sh
# cmake --install into a DESTDIR, under the build's own prefix and under another one: exactly
# the expected files, with their modes, the programs answering, the documents as in the
# sources. Arguments: build directory, source directory.
set -eu
build=$(cd "$1" && pwd) source=$(cd "$2" && pwd)
. "$(dirname "$0")/test_ground.sh"

version=$("$build/talvo2" --version)
version=${version#talvo2 }

# The files below the prefix, one "path mode" a line.
expected_tree() {
    cat <<LIST
bin/talvo2 755
bin/tintaro 755
share/bash-completion/completions/talvo2 644
share/bash-completion/completions/tintaro 644
share/doc/talvo2/LICENSE 644
share/doc/talvo2/README.md 644
share/man/man1/talvo2.1 644
share/man/man1/tintaro.1 644
LIST
}

check_prefix() {
    prefix=$1 root=$scratch/root$2
    DESTDIR=$root cmake --install "$build" ${3:+--prefix "$prefix"} >/dev/null
    top=$root$prefix
    seen=$(cd "$top" && find . \( -type f -o -type l \) -printf '%P %m\n' | LC_ALL=C sort)
    if [ "$seen" != "$(expected_tree)" ]; then
        fail "tree under $prefix:"; echo "$seen" >&2
    fi
    extra=$(cd "$root" && find . -mindepth 1 \( -type f -o -type l \) ! -path ".$prefix/*" -print)
    [ -z "$extra" ] || fail "files outside $prefix: $extra"
    for program in talvo2 tintaro; do
        [ "$("$top/bin/$program" --version)" = "$program $version" ] || fail "$program --version under $prefix"
        cmp -s "$source/completion/talvo2.bash" "$top/share/bash-completion/completions/$program" ||
            fail "completion for $program differs from completion/talvo2.bash"
        grep -q "^\.TH .* \"$program $version\"" "$top/share/man/man1/$program.1" ||
            fail "$program.1 does not carry version $version"
        ! grep -q '@[A-Z_]*@' "$top/share/man/man1/$program.1" || fail "$program.1 has an unfilled @VAR@"
    done
    for doc in README.md LICENSE; do
        cmp -s "$source/$doc" "$top/share/doc/talvo2/$doc" || fail "$doc differs from the source's"
    done
}

check_prefix "$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")" /default
check_prefix /opt/talvo2 /opt --prefix
exit $status
