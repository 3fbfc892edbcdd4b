#!/bin/sh
# BUSY.BAS writes five lines to a file, prints a line and computes for
# ever. Its line must reach the pipe while it computes; SIGTERM, SIGINT, and
# SIGTERM sent twice at once, must end it in order: status 128 + n, the log
# whole on disk, the screen dump written.   Usage: signal_check.sh QBRUN
set -u
exec </dev/null  # a program run here never reads the terminal ctest has
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../script_support.sh"

for case in TERM:15:1 INT:2:1 TERM:15:2; do
    signal=${case%%:*}
    rest=${case#*:}
    number=${rest%:*}
    times=${rest#*:}
    rm -f "$work"/*
    cp "$here/BUSY.BAS" "$work/"
    (cd "$work" && QBKIT_SCREEN=screen.txt exec "$qbrun" BUSY.BAS >out.txt 2>err.txt) &
    pid=$!
    tries=0
    until grep -q "Working" "$work/out.txt" 2>/dev/null; do
        tries=$((tries + 1))
        [ $tries -gt 50 ] && { fail "$signal x$times: the line never reached the pipe"; break; }
        sleep 0.1
    done
    for _ in $(seq "$times"); do kill -$signal $pid; done
    wait $pid
    status=$?
    expected=$((128 + number))
    [ $status -eq $expected ] || fail "$signal x$times: status $status, not $expected"
    [ "$(grep -c line "$work/LOG.TXT" 2>/dev/null)" = 5 ] || fail "$signal x$times: LOG.TXT lost lines"
    [ "$(head -1 "$work/screen.txt" 2>/dev/null)" = "Working..." ] || fail "$signal x$times: no screen dump"
    grep -q "stopped by SIG$signal" "$work/err.txt" || fail "$signal x$times: said $(cat "$work/err.txt")"
done
[ $failures -eq 0 ] && echo "signal check passed"
exit $failures
