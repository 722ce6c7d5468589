#!/bin/sh
# cpack builds talvo2_<version>_<arch>.deb with the dependencies dpkg-shlibdeps found; unpacked
# into a scratch root, its programs answer and its man pages read. Arguments: build directory.
set -eu
build=$(cd "$1" && pwd)
. "$(dirname "$0")/test_ground.sh"

version=$("$build/talvo2" --version)
version=${version#talvo2 }
deb=$scratch/out/talvo2_${version}_$(dpkg --print-architecture).deb

cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack"; exit 1; }
[ -f "$deb" ] || { fail "no $(basename "$deb") in: $(ls "$scratch/out")"; exit 1; }

[ "$(dpkg-deb -f "$deb" Package)" = talvo2 ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libncursesw6 libstdc++6 libuchardet0; do
    case "$depends" in *"$library "*|*"$library,"*|*"$library") ;; *) fail "Depends lacks $library: $depends" ;; esac
done
listed=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | LC_ALL=C sort)
expected="./usr/bin/talvo2
./usr/bin/tintaro
./usr/share/bash-completion/completions/talvo2
./usr/share/bash-completion/completions/tintaro
./usr/share/doc/talvo2/LICENSE
./usr/share/doc/talvo2/README.md
./usr/share/man/man1/talvo2.1
./usr/share/man/man1/tintaro.1"
[ "$listed" = "$expected" ] || { fail "package contents:"; echo "$listed" >&2; }

root=$scratch/root
dpkg -x "$deb" "$root"
for program in talvo2 tintaro; do
    [ "$("$root/usr/bin/$program" --version)" = "$program $version" ] || fail "$program --version from the package"
    page=$root/usr/share/man/man1/$program.1
    MANWIDTH=80 man --warnings -l "$page" >"$scratch/$program.txt" 2>"$scratch/$program.err" || fail "man -l $program.1"
    [ ! -s "$scratch/$program.err" ] || { fail "man warnings for $program.1:"; cat "$scratch/$program.err" >&2; }
    grep -q "$program $version" "$scratch/$program.txt" || fail "$program.1 read from the package lacks its version"
done
exit $status
