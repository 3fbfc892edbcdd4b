#!/bin/sh
# A signal during one long operation — COPYFILE of a large file, KILL of a
# pattern over thousands of files, FILES over them, a WAIT for a port that
# never answers (each gives up with Device timeout, and the program waits
# again) — ends the program in order within the operation: the
# PRINT # lines written before it are on disk, the screen dump is written,
# the status is 130 and stderr says "stopped by SIGINT".
#   Usage: long_operations_check.sh QBRUN
set -u
. "$(cd "$(dirname "$0")" && pwd)/../script_support.sh"

# Each case: its name, the statements of its long operation, and what
# follows END (an error handler).
run_case() {
    name=$1
    operation=$2
    handler=${3:-}
    cat >"$work/LONG.BAS" <<PROGRAM
OPEN "LOG.TXT" FOR OUTPUT AS #1
FOR i = 1 TO 5
  PRINT #1, "line"; i
NEXT
CLS
PRINT "Working..."
$operation
PRINT "finished"
END
$handler
PROGRAM
    rm -f "$work/LOG.TXT" "$work/screen.txt" "$work/out.txt" "$work/err.txt"
    (cd "$work" && QBKIT_SCREEN=screen.txt exec timeout 60 "$qbrun" LONG.BAS >out.txt 2>err.txt </dev/null) &
    pid=$!
    wait_for "$work/out.txt" Working || fail "$name: the program never started"
    sleep 0.1  # well inside the operation
    kill -INT $pid
    wait $pid
    status=$?
    [ $status -eq 130 ] || fail "$name: status $status, not 130 ($(cat "$work/err.txt"))"
    [ "$(grep -c line "$work/LOG.TXT" 2>/dev/null)" = 5 ] || fail "$name: LOG.TXT lost lines"
    [ "$(head -1 "$work/screen.txt" 2>/dev/null)" = "Working..." ] || fail "$name: no screen dump"
    grep -qx "stopped by SIGINT" "$work/err.txt" || fail "$name: said $(cat "$work/err.txt")"
    grep -q finished "$work/out.txt" && fail "$name: the operation ended before the signal"
}

# A sparse source of 2 GiB - 1, which no copy gets through in the time.
truncate -s 2147483647 "$work/BIG.DAT"
run_case COPYFILE 'CALL COPYFILE("BIG.DAT" + CHR$(0), "COPY.DAT" + CHR$(0), result%)'
rm -f "$work/COPY.DAT"

mkdir "$work/MANY"
(cd "$work/MANY" && seq 1 30000 | sed 's/$/.TMP/' | xargs touch)
run_case FILES 'FOR pass = 1 TO 1000: FILES "MANY\*.TMP": NEXT'
run_case KILL 'KILL "MANY\*.TMP"'
run_case WAIT 'ON ERROR GOTO timedout: FOR pass = 1 TO 1000: WAIT &H3FE, 0: NEXT' 'timedout: RESUME NEXT'

[ $failures -eq 0 ] && echo "long operations check passed"
exit $failures
