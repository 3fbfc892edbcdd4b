#!/bin/sh
# A window of 52 rows: TALL.BAS's 43 and 50 rows each shown whole, the rows
# below them empty, the cursor on the last row; page 1 written while page 0
# shows leaves the window as it was until page 1 is shown.
# Usage: tall_check.sh QBRUN
set -u
. "$(dirname "$0")/tmux_lib.sh"
cp "$here/TALL.BAS" "$work/"
start_session "cd '$work' && '$qbrun' TALL.BAS; echo EXIT=\$?; sleep 30" 52
# Every row of the pane: "row N of ROWS" for the screen's rows, then empty.
rows_shown() {
    wait_for "row $1 of $1"
    pane | grep -q "needs" && fail "the terminal was refused: $(pane | head -n 1)"
    for row in $(seq 1 52); do
        line=$(pane | sed -n "${row}p")
        if [ "$row" -le "$1" ]; then
            [ "$line" = "row $row of $1" ] || fail "$1 rows: line $row is '$line'"
        else
            [ -z "$line" ] || fail "$1 rows: line $row below the screen is '$line'"
        fi
    done
    [ "$(tm display -p -t check '#{cursor_y}')" = $(($1 - 1)) ] ||
        fail "$1 rows: the cursor is not on the last row"
}
rows_shown 43
keys x
rows_shown 50
keys x
sleep 0.5
[ "$(pane | sed -n '50p')" = "row 50 of 50" ] || fail "page 1 was shown while page 0 is visual"
pane | grep -q "page one" && fail "page 1 was shown while page 0 is visual"
press x "page one at the top"
[ "$(pane | sed -n '50p')" = "page one at the bottom" ] || fail "page 1's row 50: $(pane | sed -n '50p')"
pane | grep -q "of 50" && fail "page 0's rows are left on the screen"
press x "EXIT=0"
[ $failures -eq 0 ] && echo "tall terminal check passed"
exit $failures
