# Sourced by the end-to-end shell checks, after their usage line, with the
# built program as their first argument: that program as an absolute path
# in $qbrun, a work folder in $work removed at the end, failures counted.
# shellcheck shell=sh
qbrun=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# Waits up to five seconds for TEXT in FILE: wait_for FILE TEXT; false when
# it never comes.
wait_for() {
    tries=0
    until grep -q "$2" "$1" 2>/dev/null; do
        tries=$((tries + 1))
        [ $tries -gt 100 ] && return 1
        sleep 0.05
    done
}
