# Sourced by the terminal checks, which take the qbrun program as their first
# argument: a private tmux server, a detached 80 x 25 session named "check"
# on it, waits for text on its screen, and the failures counted.
#
# Sets: here (this folder), examples, qbrun (absolute), work (a fresh folder,
# removed at the end with the tmux server), failures, socket (the server's
# name; a script may give each run a server of its own by setting it).
# wait_tenths: how long wait_for and wait_gone wait, in tenths of a second.
# wait_stops=yes: a wait that times out ends the script (status 1).

# No check reads the terminal it was started from: the programs run outside
# tmux (stream mode) take their keys from a pipe or from nothing.
exec </dev/null

# The absolute path of PATH.
absolute() { printf '%s/%s' "$(cd "$(dirname "$1")" && pwd)" "$(basename "$1")"; }

qbrun=$(absolute "${1:-}")
[ -x "$qbrun" ] || { echo "no qbrun at ${1:-}"; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
examples=$(cd "$here/../../examples" && pwd)
work=$(mktemp -d)
failures=0
socket="qbkit-$(basename "$0" _check.sh)-$$"
wait_tenths=50
wait_stops=no
trap 'tm kill-server 2>/dev/null; rm -rf "$work"' EXIT

tm() { tmux -L "$socket" "$@"; }
# The session's screen as text (-e: with its colours as escape sequences).
pane() { tm capture-pane -p -t check "$@" 2>/dev/null; }
# Keys typed into the session, as tmux send-keys names them.
keys() { tm send-keys -t check "$@"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Starts SHELL_LINE in a new detached session of 80 columns and ROWS rows
# (25 unless given), without a status line.
start_session() {
    tm -f /dev/null new-session -d -s check -x 80 -y "${2:-25}" "$1"
    tm set -g status off
}

# Waits until the pane shows TEXT (wait_for) or no longer shows it
# (wait_gone); when it does not in time, or the session has ended, a failure
# with the pane, and status 1 (or the end of the script with wait_stops=yes).
wait_for() { poll_pane 0 "$1" "$wait_tenths" || timed_out "never saw: $1"; }
wait_gone() { poll_pane 1 "$1" "$wait_tenths" || timed_out "still showing: $1"; }
timed_out() {
    fail "$1"
    pane
    [ "$wait_stops" = yes ] && exit 1
    return 1
}
# poll_pane WANTED TEXT TENTHS: status 0 once grep finds TEXT on the pane
# (WANTED 0) or does not (WANTED 1), 1 when TENTHS tenths of a second pass
# first or the session has ended.
poll_pane() {
    tries=0
    while pane | grep -qF -- "$2"; [ $? -ne "$1" ]; do
        tries=$((tries + 1))
        [ $tries -gt "$3" ] && return 1
        tm has-session -t check 2>/dev/null || return 1
        sleep 0.1
    done
}

# Types KEY, then waits for TEXT.
press() { keys "$1"; wait_for "$2"; }

# FORM.BAS after its fields are filled as the checks fill them (NAME,
# 5551234, 12.5, 03/15/2026): F10's printout, ending with LAST, then No to
# another entry, and the record it saved in FORM.DAT.
check_form_entry() {
    press F10 "You entered:"
    for line in "Name:       $1" "Telephone:  555-1234" "Amount:     \$12.50" \
        "Date:       03/15/2026 Sunday" "$2"; do
        pane | grep -qF -- "$line" || fail "printout without: $line"
    done
    press n "EXIT=0"
    grep -q "^$1  *555-1234 \$12.50  *03/15/2026" "$work/FORM.DAT" ||
        fail "FORM.DAT does not hold the entry: $(cat "$work/FORM.DAT" 2>/dev/null)"
}
