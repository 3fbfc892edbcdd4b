#!/bin/sh
# Two qbrun programs on one file, as DOS's SHARE keeps them apart: the
# sharing of OPEN's lock clauses and LOCK's regions refuse the other
# program (Permission denied), and two programs appending at once keep
# every line of both, whole and in order.   Usage: sharing_check.sh QBRUN
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../script_support.sh"
cp "$here"/*.BAS "$work/"
cd "$work" || exit 1
for f in A B C; do printf '0123456789abcdefghijklmnopqrstuvwxyz\r\n' >$f.DAT; done

timeout 20 "$qbrun" HOLDER.BAS >holder.txt 2>&1 </dev/null &
holder=$!
wait_for holder.txt holding || fail "the holder never started: $(cat holder.txt)"
timeout 20 "$qbrun" PROBE.BAS >probe.txt 2>&1 </dev/null
wait $holder
cat >expected.txt <<'END'
A.DAT for INPUT: error 70
PUT into the locked bytes: error 70
GET past them:
LOCK over them: error 70
LOCK past them:
UNLOCK of what the other locked: error 70
UNLOCK of its own:
C.DAT SHARED: error 70
C.DAT as the other opened it:
END
diff -u expected.txt probe.txt || fail "the probe's transcript"
grep -q released holder.txt || fail "the holder: $(cat holder.txt)"
[ "$(head -c 36 B.DAT)" = 0123456789abcdefghijklmnopqrstuvwxyz ] || fail "B.DAT changed: $(cat B.DAT)"

# Two programs appending at once.
printf 'first line\r\n' >SHARED.LOG
timeout 60 "$qbrun" APPEND.BAS one </dev/null >/dev/null 2>&1 &
one=$!
timeout 60 "$qbrun" APPEND.BAS two </dev/null >/dev/null 2>&1
wait $one
tr -d '\r' <SHARED.LOG >lines.txt
for who in ONE TWO; do
    # Each program's lines whole ("ONE 17 ") and in their order, none missing.
    grep "^$who " lines.txt | awk -v who=$who '$0 != who " " NR " " { bad = 1 } END { exit bad || NR != 50000 }' ||
        fail "the lines of $who are not all there, whole and in order"
done
[ "$(head -1 SHARED.LOG)" = "$(printf 'first line\r')" ] || fail "the first line was written over"
[ "$(wc -l <SHARED.LOG)" = 100001 ] || fail "SHARED.LOG has $(wc -l <SHARED.LOG) lines"

[ $failures -eq 0 ] && echo "sharing check passed"
exit $failures
