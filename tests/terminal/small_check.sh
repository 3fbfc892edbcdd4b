#!/bin/sh
# A terminal of 80 x 24, one row short of the screen: FORM.BAS used to the
# end (the hidden row noted on the last line, the form, the printout and
# FORM.DAT), then ROWS.BAS, whose cursor on row 25 and then on row 1 moves
# the view with it.  Usage: small_check.sh QBRUN
set -u
. "$(dirname "$0")/tmux_lib.sh"
wait_tenths=100
cp "$examples/FORM.BAS" "$here/ROWS.BAS" "$work/"
start_session "cd '$work' && '$qbrun' -l formlib -l daylib FORM.BAS; echo EXIT=\$?; sleep 30" 24
wait_for "Name: up to 24 characters."
pane | grep -q "needs" && fail "the terminal was refused: $(pane | head -n 1)"
[ "$(pane | sed -n '24p')" = "$(printf '%67s' '')row 25 below" ] ||
    fail "the last line does not note row 25: $(pane | sed -n '24p')"
pane | grep -qF "qbkit - a data-entry form" || fail "row 1 is not shown"
keys "Ada Lovelace" Enter "5551234" Enter "12.5" Enter "03/15/2026" Enter
wait_for "Sunday"
check_form_entry "Ada Lovelace" "Another entry (Y/N)?"
tm kill-server 2>/dev/null
socket="$socket-rows"  # a server of its own
trap 'tm kill-server 2>/dev/null; rm -rf "$work"' EXIT

start_session "cd '$work' && '$qbrun' ROWS.BAS; echo EXIT=\$?; sleep 30" 24
wait_for "at the bottom"
[ "$(pane | sed -n '1p')" = "screen row 2" ] || fail "the view does not start at row 2: $(pane | sed -n '1p')"
pane | grep -q "screen row 1 *$" && fail "row 1 is shown with the cursor on row 25"
pane | grep -q " row 1 above$" || fail "the hidden row 1 is not noted"
press x "at the top"
[ "$(pane | sed -n '1p')" = "screen row 1       at the top" ] ||
    fail "the view did not come back to row 1: $(pane | sed -n '1p')"
pane | grep -q " row 25 below$" || fail "the hidden row 25 is not noted"
press x "EXIT=0"
[ $failures -eq 0 ] && echo "small terminal check passed"
exit $failures
