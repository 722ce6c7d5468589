# Sourced by the install tests: a scratch directory removed at exit, and fail, which reports
# a check that did not hold and makes the script end with status 1.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
