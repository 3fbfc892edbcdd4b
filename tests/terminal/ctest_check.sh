#!/bin/sh
# The suite started from an interactive terminal, as a user types the
# README's test command: the end-to-end tests must finish there, since none
# may wait for keys from that terminal. A test that did would hang until its
# time limit and fail the run seen here.
#   Usage: ctest_check.sh QBRUN BUILD_DIR SELF
set -u
. "$(dirname "$0")/tmux_lib.sh"
build=$2
self=$3
wait_tenths=5000  # the nested run's tests each end at their own time limit first

start_session "ctest --test-dir '$build' -L 'basic|programs|signals|terminal' -E '^$self\$' -j2 >'$work/ctest.log' 2>&1; echo EXIT=\$?; sleep 30"
wait_for "EXIT="
pane | grep -q "^EXIT=0" || { fail "the suite from a terminal did not pass"; tail -20 "$work/ctest.log"; }
[ "$failures" -eq 0 ]
