#!/bin/sh
# cpack builds talvo2_<version>-<revision>_<arch>.deb with the dependencies dpkg-shlibdeps
# found, laid out as Debian does; lintian finds no error or warning; unpacked into a scratch
# root, its programs answer and its man pages read. Arguments: build directory. Exits 77
# (skipped) when all else holds but lintian is not installed.
set -eu
build=$(cd "$1" && pwd)
. "$(dirname "$0")/test_ground.sh"

version=$("$build/talvo2" --version)
version=${version#talvo2 }
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
package_version=$version-$(cached TALVO2_DEBIAN_REVISION)
maintainer="$(cached TALVO2_MAINTAINER_NAME) <$(cached TALVO2_MAINTAINER_EMAIL)>"
deb=$scratch/out/talvo2_${package_version}_$(dpkg --print-architecture).deb

cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack"; exit 1; }
[ -f "$deb" ] || { fail "no $(basename "$deb") in: $(ls "$scratch/out")"; exit 1; }

[ "$(dpkg-deb -f "$deb" Package)" = talvo2 ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$package_version" ] || fail "package version"
[ "$(dpkg-deb -f "$deb" Maintainer)" = "$maintainer" ] || fail "Maintainer: $(dpkg-deb -f "$deb" Maintainer)"
depends=$(dpkg-deb -f "$deb" Depends)
lists() { case "$depends" in *"$1 "*|*"$1,"*|*"$1") return 0 ;; esac; return 1; }
for library in libc6 libncursesw6 libarchive13; do
    lists "$library" || fail "Depends lacks $library: $depends"
done
listed=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | LC_ALL=C sort)
expected="./usr/bin/talvo2
./usr/bin/tintaro
./usr/share/bash-completion/completions/talvo2
./usr/share/bash-completion/completions/tintaro
./usr/share/doc/talvo2/README.md
./usr/share/doc/talvo2/changelog.Debian.gz
./usr/share/doc/talvo2/copyright
./usr/share/lintian/overrides/talvo2
./usr/share/man/man1/talvo2.1.gz
./usr/share/man/man1/tintaro.1.gz"
[ "$listed" = "$expected" ] || { fail "package contents:"; echo "$listed" >&2; }

root=$scratch/root
dpkg -x "$deb" "$root"
# The C++ runtime and libuchardet are in Depends exactly when talvo2 loads them as shared
# libraries; linked in (TALVO2_LINK_STATIC), they are not.
needed=$(readelf -d "$root/usr/bin/talvo2" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
for pair in libstdc++6:libstdc++.so.6 libuchardet0:libuchardet.so.0; do
    package=${pair%%:*}
    case " $(echo $needed) " in
        *" ${pair#*:} "*) lists "$package" || fail "talvo2 loads ${pair#*:}, Depends lacks $package: $depends" ;;
        *) ! lists "$package" || fail "talvo2 has ${pair#*:} linked in, Depends still lists $package: $depends" ;;
    esac
done
for program in talvo2 tintaro; do
    [ "$("$root/usr/bin/$program" --version)" = "$program $version" ] || fail "$program --version from the package"
    page=$root/usr/share/man/man1/$program.1.gz
    MANWIDTH=80 man --warnings -l "$page" >"$scratch/$program.txt" 2>"$scratch/$program.err" || fail "man -l $program.1"
    [ ! -s "$scratch/$program.err" ] || { fail "man warnings for $program.1:"; cat "$scratch/$program.err" >&2; }
    grep -q "$program $version" "$scratch/$program.txt" || fail "$program.1 read from the package lacks its version"
done
changelog=$(gzip -dc "$root/usr/share/doc/talvo2/changelog.Debian.gz")
case "$changelog" in "talvo2 ($package_version) "*) ;; *) fail "changelog.Debian.gz does not start with the version" ;; esac
case "$changelog" in *" -- $maintainer  "*) ;; *) fail "changelog.Debian.gz lacks the maintainer's line" ;; esac
grep -q '^License: Expat$' "$root/usr/share/doc/talvo2/copyright" || fail "copyright names no licence"

if ! command -v lintian >/dev/null; then
    echo "lintian is not installed (scripts/test installs it): the package is not linted" >&2
    [ "$status" -ne 0 ] || exit 77
    exit $status
fi
# Errors and warnings only: the informational tags are about the build's flags.
lintian --fail-on error,warning "$deb" >"$scratch/lintian.txt" 2>&1 ||
    { fail "lintian:"; grep -v 'root privileges' "$scratch/lintian.txt" >&2; }
exit $status
