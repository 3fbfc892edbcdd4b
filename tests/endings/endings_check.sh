#!/bin/sh
# How a program ends when what it writes meets no room or no reader: a
# closed pipe or a full disk on standard output ends it in order (status
# 74, the reason on stderr, its files and the screen dump written); a
# file-size limit, a full disk under the printer or a serial line is Disk
# full in BASIC; data a full disk leaves unwritten at END is a failure, not
# a success; a source too large for memory is Out of memory with its place.
#   Usage: endings_check.sh QBRUN
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../script_support.sh"
fresh() { rm -rf "${work:?}"/*; cp "$here/$1" "$work/"; }
expect_status() { [ "$2" -eq "$3" ] || fail "$1: status $2, not $3"; }
expect_said() { grep -q "$2" "$work/err.txt" || fail "$1: stderr said '$(cat "$work/err.txt")', not '$2'"; }
expect_out() { grep -q "$2" "$work/out.txt" || fail "$1: stdout '$(cat "$work/out.txt")' lacks '$2'"; }
expect_log_kept() {
    [ "$(grep -c '^line' "$work/LOG.TXT" 2>/dev/null)" = 5 ] || fail "$1: LOG.TXT lost lines"
    [ -s "$work/screen.txt" ] || fail "$1: no screen dump"
}

# Standard output closed by its reader, then standard output on a full disk.
fresh CHATTY.BAS
(cd "$work" && QBKIT_SCREEN=screen.txt timeout 20 "$qbrun" CHATTY.BAS 2>err.txt </dev/null; echo $? >status) | head -1 >/dev/null
expect_status "closed pipe" "$(cat "$work/status")" 74
expect_said "closed pipe" "standard output: Broken pipe"
expect_log_kept "closed pipe"
fresh CHATTY.BAS
(cd "$work" && QBKIT_SCREEN=screen.txt timeout 20 "$qbrun" CHATTY.BAS >/dev/full 2>err.txt </dev/null)
expect_status "/dev/full" $? 74
expect_said "/dev/full" "standard output: No space left on device"
expect_log_kept "/dev/full"

# A file-size limit of 1000 bytes: the block written when 8 KiB have
# gathered is cut short there, Disk full, and the file holds exactly the
# limit; what did not fit is still unwritten at END, which says so.
fresh LIMIT.BAS
(cd "$work" && timeout 20 prlimit --fsize=1000 "$qbrun" LIMIT.BAS >out.txt 2>err.txt </dev/null)
expect_status "file-size limit" $? 1
expect_out "file-size limit" "error 61 after 81 lines"
expect_said "file-size limit" "closing files: Disk full"
[ "$(wc -c <"$work/DATA.TXT")" -eq 1000 ] || fail "file-size limit: DATA.TXT has $(wc -c <"$work/DATA.TXT") bytes"

# What waits in a file's buffer at END and does not fit.
fresh ATEND.BAS
(cd "$work" && timeout 20 prlimit --fsize=1000 "$qbrun" ATEND.BAS >out.txt 2>err.txt </dev/null)
expect_status "lost at END" $? 1
expect_said "lost at END" "closing files: Disk full"

# The printer and COM1 on a full disk.
fresh DEVICES.BAS
(cd "$work" && QBKIT_PC=printer=/dev/full,com1=/dev/full timeout 20 "$qbrun" DEVICES.BAS >out.txt 2>err.txt </dev/null)
expect_status "devices" $? 0
[ "$(grep -c "error 61" "$work/out.txt")" = 3 ] || fail "devices: $(cat "$work/out.txt")"
expect_out "devices" "done"

# A source too large for the memory qbrun may take: Out of memory with its
# position, status 1, no abort. A build whose sanitizers need more address
# space than the limit (it cannot run even a one-line program) skips it.
limit=150000000
echo 'PRINT "small"' >"$work/SMALL.BAS"
if (cd "$work" && prlimit --as=$limit "$qbrun" SMALL.BAS </dev/null 2>/dev/null | grep -q small); then
    awk 'BEGIN { print "END"; for (i = 1; i <= 500000; i++)
                 printf "x%d = x%d + %d * 2: PRINT \"value\"; x%d\r\n", i % 500, (i + 1) % 500, i % 1000, i % 500 }' \
        >"$work/HUGE.BAS"
    (cd "$work" && timeout 60 prlimit --as=$limit "$qbrun" HUGE.BAS >out.txt 2>err.txt </dev/null)
    expect_status "source too large" $? 1
    grep -q "^HUGE.BAS:[0-9]*:[0-9]*: Syntax error: Out of memory" "$work/err.txt" ||
        fail "source too large: said '$(head -c 300 "$work/err.txt")'"
else
    echo "skipped the memory limit: qbrun needs more address space than $limit bytes"
fi

[ $failures -eq 0 ] && echo "endings check passed"
exit $failures
