#!/bin/sh
# Runs every example of the reference pages through qbrun in stream mode,
# with the example's library alone loaded and a key ready for those that
# wait for one, and fails on any that does not end with status 0.
#   examples_test.sh QBREF QBRUN
set -u
qbref=$1
qbrun=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$qbref" --examples "$work" || exit 1
cd "$work" || exit 1
printf 'y\r' >keys.txt
failed=0
for program in *.BAS; do
    case $program in
        CORE*) library=corelib ;;
        FORM*) library=formlib ;;
        ERRL*) library=errlib ;;
        DAYL*) library=daylib ;;
        *) echo "$program: no library" && failed=1 && continue ;;
    esac
    if ! QBKIT_CLOCK=2026-03-15T10:30:00 "$qbrun" -l "$library" "$program" <keys.txt >out.txt 2>&1; then
        echo "--- $program failed:" && sed -n '1,3p' "$program" && cat out.txt
        failed=1
    fi
done
exit $failed
