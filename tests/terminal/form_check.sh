#!/bin/sh
# examples/FORM.BAS used as a user would, in a detached 80 x 25 tmux session:
# the keys' window, a name typed, a bad telephone number refused with its
# message and corrected, an amount and a date, F10, and the printout; then
# the file it appended to.  Usage: form_check.sh QBRUN
set -u
. "$(dirname "$0")/tmux_lib.sh"
wait_tenths=100
wait_stops=yes
cp "$examples/FORM.BAS" "$work/"
message="Too short - Looking for a 7 Digit Phone Number!"

start_session "cd '$work' && '$qbrun' -l formlib -l daylib FORM.BAS; echo EXIT=\$?; sleep 30"
wait_for "No entries yet"
wait_for "[New entry]"
wait_for "Name: up to 24 characters."
press F1 "[Keys]"
wait_for "Press a key to go back to the form."
keys x
wait_gone "[Keys]"
keys "Augusta Ada Lovelace" Enter
wait_for "Telephone: 7 digits, like 5551234"
pane | grep -qF "Name:          Augusta Ada Lovelace " || fail "the name is not shown whole"
keys "12345" Enter
wait_for "$message"
# Back in the field, the message left on the hint line.
wait_for "Telephone:     12345░░░"
pane | grep -qF "$message" || fail "the message is not left on the hint line"
keys C-x "5551234" Enter
keys "12.5" Enter
keys "03/15/2026" Enter
wait_for "Sunday"
pane | grep -qF "Telephone:     555-1234" || fail "the number is not shown formatted"
pane | grep -qF "Amount:        \$12.50" || fail "the amount is not shown formatted"
check_form_entry "Augusta Ada Lovelace" "Saved in FORM.DAT."
[ $failures -eq 0 ] && echo "form check passed"
exit $failures
