#!/bin/sh
# SHELL alone in a real terminal: the C:\> prompt on the program's screen,
# typed lines run there (a redirected ECHO, TYPE, a command DOS does not
# know, a folder made and entered, shown in the prompt), then EXIT back to
# the program, which goes on below.  Usage: shell_check.sh QBRUN
set -u
. "$(dirname "$0")/tmux_lib.sh"
printf 'PRINT "Type EXIT to return"\r\nSHELL\r\nPRINT "back in BASIC"\r\nSLEEP\r\n' >"$work/SHELLIT.BAS"
start_session "cd '$work' && '$qbrun' SHELLIT.BAS; echo EXIT=\$?; sleep 30"
if wait_for 'C:\>'; then
    keys 'echo hello > note.txt' Enter
    wait_for 'C:\>echo hello > note.txt' && keys 'type note.txt' Enter
    wait_for 'C:\>type note.txt' && keys 'ls' Enter
    wait_for 'Bad command or file name' && keys 'md sub' Enter 'cd sub' Enter
    wait_for 'C:\SUB>' && keys 'exit' Enter
    wait_for 'back in BASIC' && keys Enter
    pane | grep -qx 'hello *' || fail "TYPE did not show the note"
fi
wait_for "EXIT=0" || true
[ -d "$work/SUB" ] || fail "MD made no folder SUB"
[ "$(cat "$work/NOTE.TXT" 2>/dev/null)" = "$(printf 'hello \r')" ] || fail "NOTE.TXT does not hold the ECHO"

[ $failures -eq 0 ] && echo "SHELL terminal check passed"
exit $failures
