#!/bin/sh
# examples/WINDOWS.BAS in a real terminal: its large window is seen growing
# from the centre in several frames (MAKEWINDOW waits on the timed retrace),
# and the final screen is the one stream mode ends with.
#   Usage: windows_check.sh QBRUN
set -u
. "$(dirname "$0")/tmux_lib.sh"

(cd "$work" && QBKIT_CLOCK=2026-03-15T10:30:00 QBKIT_SCREEN="$work/stream.txt" "$qbrun" "$examples/WINDOWS.BAS" </dev/null >/dev/null 2>&1) ||
    fail "stream mode run failed"

start_session "cd '$work' && QBKIT_SCREEN='$work/terminal.txt' '$qbrun' '$examples/WINDOWS.BAS'; echo EXIT=\$?; sleep 30"

# Where the title of the large window stands in each look at the pane: one
# line and column per look, while the window explodes. Once it stands whole
# (its top border on line 4), keys cut the program's remaining pauses short.
: >"$work/titles"
tries=0
keys_sent=
while ! pane | grep -q "^EXIT="; do
    tries=$((tries + 1))
    [ $tries -gt 1500 ] && { fail "the program did not end"; break; }
    pane |
        awk '{ i = index($0, "[Saved screen]"); if (i) { print NR " " i; exit } }' >>"$work/titles"
    if [ -z "$keys_sent" ] && grep -q "^4 " "$work/titles"; then
        keys Space Space Space
        keys_sent=yes
    fi
    sleep 0.01
done

positions=$(uniq "$work/titles" | wc -l)
[ "$positions" -ge 3 ] || fail "the window was seen in $positions positions, not growing: $(uniq "$work/titles" | tr '\n' ';')"
first=$(head -1 "$work/titles" | cut -d' ' -f1)
last=$(tail -1 "$work/titles" | cut -d' ' -f1)
[ -n "$first" ] && [ "$first" -gt "$last" ] || fail "the title did not move up as the window grew ($first to $last)"

pane | grep -q "^EXIT=0" || fail "WINDOWS.BAS did not end with status 0"
cmp -s "$work/stream.txt" "$work/terminal.txt" ||
    { fail "the terminal's final screen differs from stream mode's"; diff "$work/stream.txt" "$work/terminal.txt" | head -20; }

[ $failures -eq 0 ] && echo "windows check passed"
exit $failures
