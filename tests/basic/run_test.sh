#!/bin/sh
# Runs one BASIC program through qbrun in stream mode and compares its
# transcript (standard output and error, then the exit status when it is not
# 0) with EXPECTED.out; with EXPECTED.screen also the final screen dump.
#   run_test.sh QBRUN PROGRAM.bas [EXPECTED]
# EXPECTED defaults to the program's path without .bas. Beside it:
# EXPECTED.in (standard input), EXPECTED.opts (qbrun options before the
# program), EXPECTED.tail (the command tail), EXPECTED.pc (the QBKIT_PC
# setting; the folders its drive= items name are made, empty, beside the
# program), EXPECTED.seed.NAME (copied beside the program as NAME first),
# EXPECTED.file.NAME (the file NAME the program leaves there, compared).
# With QBKIT_UPDATE_EXPECTED=1 the transcript becomes EXPECTED.out.
set -u
qbrun=$1
program=$2
base=${3:-${program%.bas}}
absolute() { (cd "$(dirname "$1")" && printf '%s/%s' "$(pwd)" "$(basename "$1")"); }
program=$(absolute "$program")
base=$(absolute "$base")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
input=/dev/null
[ -f "$base.in" ] && input=$base.in
opts=
[ -f "$base.opts" ] && opts=$(cat "$base.opts")
tail=
[ -f "$base.tail" ] && tail=$(cat "$base.tail")
pc=
[ -f "$base.pc" ] && pc=$(cat "$base.pc")
cp "$program" "$work/"
for seed in "$base".seed.*; do
    [ -f "$seed" ] && cp "$seed" "$work/${seed#"$base".seed.}"
done
name=$(basename "$program")
cd "$work" || exit 1
for folder in $(printf '%s\n' "$pc" | tr ',' '\n' | sed -n 's/^drive=.://p'); do
    mkdir -p "$folder"
done
# shellcheck disable=SC2086
QBKIT_CLOCK=2026-03-15T10:30:00 QBKIT_SCREEN="$work/screen.txt" QBKIT_PC="$pc" \
    "$qbrun" $opts "$name" $tail <"$input" >transcript.txt 2>&1
status=$?
[ "$status" -ne 0 ] && echo "[exit status $status]" >>transcript.txt
# FILES and DIR end with the host disk's free space, which no transcript can
# know: the figure is shown as <free>.
sed -i -e 's/^ *[0-9][0-9]* Bytes free$/ <free> Bytes free/' \
    -e 's/File(s) *[0-9][0-9]* bytes free$/File(s) <free> bytes free/' transcript.txt
# QBKIT_UPDATE_EXPECTED=1 makes this run's transcript the expected one (after
# a change of what programs print on purpose; review the diff before committing).
if [ "${QBKIT_UPDATE_EXPECTED:-}" = 1 ]; then cp transcript.txt "$base.out"; fi
failed=0
if ! diff -u "$base.out" transcript.txt; then failed=1; fi
if [ -f "$base.screen" ] && ! diff -u "$base.screen" screen.txt; then failed=1; fi
for expected in "$base".file.*; do
    [ -f "$expected" ] || continue
    if ! diff -u "$expected" "${expected#"$base".file.}"; then failed=1; fi
done
exit $failed
