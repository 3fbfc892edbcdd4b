#!/bin/sh
# A graphics mode in a real terminal: picture_probe (or a BASIC program
# that qbrun runs) draws mode 13h half red, half blue in a detached 80 x 25
# tmux session, where the picture comes as
# true-colour cells (red on the left, blue on the right); a key takes it
# back to text mode, which shows its text with no picture left behind; after
# the program the shell's own lines are there as they were.
# Usage: picture_check.sh QBRUN PICTURE_PROBE | PROGRAM.BAS
set -u
. "$(dirname "$0")/tmux_lib.sh"
wait_stops=yes
probe=$(absolute "$2")
case $probe in
    *.BAS) probe="$qbrun' '$probe" ;;
esac
red='170;0;0'
blue='0;0;170'

start_session "echo Before the program; '$probe'; echo After the program; sleep 30"
tries=0
until pane -e | grep -q "$blue"; do
    tries=$((tries + 1))
    [ $tries -gt 50 ] && { fail "no picture"; pane -e | head -5; exit 1; }
    sleep 0.1
done
# Each row of the picture: red cells, then blue ones, and nothing else.
rows=$(pane -e | grep -c "$red.*$blue")
[ "$rows" -ge 20 ] || fail "only $rows rows are red then blue"
[ "$(pane -e | grep -c "$blue.*$red")" -eq 0 ] || fail "blue left of red"
keys x
wait_for "Back in text mode"
pane -e | grep -q "$red\|$blue" && fail "the picture stayed on the text screen"
keys x
wait_for "After the program"
pane | grep -q "Before the program" || fail "the shell's screen was not given back"
pane -e | grep -q "$red\|$blue" && fail "the picture stayed after the program"
tm kill-server
[ $failures -eq 0 ] && echo "picture check passed"
exit $failures
